// The students' programs switched on: the Firmata device published for the
// user and the bridge that makes a connected program the controller.
#pragma once

#include "app/student/student_bridge.h"

#include <QObject>
#include <QString>

#include <memory>

class FirmataPty;

class StudentSession : public QObject {
    Q_OBJECT
public:
    explicit StudentSession(StudentPlant& plant, QObject* parent = nullptr);
    ~StudentSession() override;

    // Opens the device and publishes it at `path`, or beside it when another
    // copy of the program holds that name (told as a Line). Returns the
    // failure in a sentence, or an empty string.
    QString Start(const QString& path);
    // Closes the device; a program on it loses its line, the motor stops and
    // our control is back.
    void Stop();
    bool Running() const { return bridge_ != nullptr; }

    // Where the device is, for the user to copy: empty while not running.
    QString Text() const;
    // Where the device is published: empty while not running.
    QString PublishedPath() const;
    StudentBridge* Bridge() const { return bridge_.get(); }

signals:
    void Line(const QString& text);

private:
    StudentPlant& plant_;
    std::unique_ptr<FirmataPty> pty_;
    std::unique_ptr<StudentBridge> bridge_;
};
