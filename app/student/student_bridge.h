// A student's program as the board's controller. It talks to our Firmata
// device on the pseudo-terminal; from the first byte it sends until it
// closes, our own decisions step aside and its motor lines drive the plant:
// the page "Simulador" with the virtual board, the real board otherwise, and
// there only as one of the three motor bytes. An end switch stops the motor
// in its direction whatever the program writes.
#pragma once

#include "logic/student_control.h"
#include "port/firmata_device.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class FirmataPty;
class QTimer;

class StudentBridge : public QObject {
    Q_OBJECT
public:
    struct Plant {
        // True while the board in use is the virtual one: the page is the plant.
        std::function<bool()> onPage;
        // Our decisions step aside (true) or take over again (false).
        std::function<void(bool)> takeControl;
        // The page as the plant: the program's byte and where the motor runs.
        std::function<void(std::uint8_t, MotorRun)> drivePage;
    };

    StudentBridge(FirmataPty& pty, Plant plant, QObject* parent = nullptr);

    // The line is going away: as if the program had closed it.
    void Detach() { Closed(); }

    // The page's status byte after each of its passes.
    void SetPageStatus(std::uint8_t status);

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
    void Inputs(std::uint8_t status);
    void Apply();
    void Send(const firmata::Bytes& bytes);

    FirmataPty& pty_;
    Plant plant_;
    firmata::Device device_{kFirmwareName};
    QTimer* boardReader_ = nullptr;  // the real board's inputs while a program has the line
    bool controlling_ = false;
    bool onPage_ = true;
    std::uint8_t status_ = 0;  // the plant's inputs, masked
    std::uint8_t pageStatus_ = 0;
    std::uint8_t shownData_ = 0xFF;  // the byte the page shows; 0xFF: none yet
    MotorRun run_ = MotorRun::Stop;
    bool blocked_ = false;
};
