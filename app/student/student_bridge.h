// A student's program as the board's controller. It talks to our Firmata
// device on the pseudo-terminal; from the first byte it sends until it
// closes, our own decisions step aside and its motor lines drive the plant:
// the page "Simulador" with the virtual board, the real board otherwise, and
// there only as one of the three motor bytes. An end switch stops the motor
// in its direction whatever the program writes.
#pragma once

#include "app/student/student_plant.h"
#include "logic/student_control.h"
#include "port/firmata_device.h"

#include <QObject>
#include <QString>

#include <cstdint>

class FirmataPty;
class QTimer;

class StudentBridge : public QObject {
    Q_OBJECT
public:
    StudentBridge(FirmataPty& pty, StudentPlant& plant, QObject* parent = nullptr);
    ~StudentBridge() override;

    // The line is going away: as if the program had closed it.
    void Detach() { Closed(); }

    bool Controlling() const { return controlling_; }
    const firmata::Device& Device() const { return device_; }

    // The firmware name the device reports.
    static constexpr const char* kFirmwareName = "Velanto placa motor";

signals:
    // One line for the user: the program took command, an end switch stopped
    // it, it closed and our control is back.
    void Line(const QString& text);

private:
    void Opened();
    void Received(const QByteArray& bytes);
    void Closed();
    void ReadBoard();
    void PlantInputs(std::uint8_t status);
    void Inputs(std::uint8_t status);
    void Apply();
    void Send(const firmata::Bytes& bytes);
    void Sample();
    void KeepSampling();

    FirmataPty& pty_;
    StudentPlant& plant_;
    firmata::Device device_{kFirmwareName};
    QTimer* boardReader_ = nullptr;  // the real board's inputs while a program has the line
    QTimer* sampler_ = nullptr;      // the device's sampling interval, while it has reports
    bool controlling_ = false;
    bool onPage_ = true;
    std::uint8_t status_ = 0;        // the plant's inputs, masked
    std::uint8_t shownData_ = 0xFF;  // the byte the page shows; 0xFF: none yet
    MotorRun run_ = MotorRun::Stop;
    std::uint8_t toldEnd_ = 0;  // the end switch last told (its status bit), 0: none
};
