/*
 * Starts and stops a student session. Start opens a FirmataPty at a path and, only if that
 * succeeds, keeps it and builds a StudentBridge over it and the plant, with the bridge's Line
 * signal passed on as the session's own. Running means a bridge exists, and the destructor runs
 * Stop.
 */
#include "app/student/student_session.h"

#include "port/firmata_pty.h"

StudentSession::StudentSession(StudentPlant& plant, QObject* parent)
    : QObject(parent), plant_(plant)
{}

StudentSession::~StudentSession() { Stop(); }

QString StudentSession::Start(const QString& path)
{
    // A second Start while one is running returns an empty string, as a success does, and keeps
    // the device already open.
    if (Running()) return {};
    auto pty = std::make_unique<FirmataPty>();
    if (const QString failure = pty->Open(path); !failure.isEmpty()) return failure;
    pty_ = std::move(pty);
    bridge_ = std::make_unique<StudentBridge>(*pty_, plant_);
    connect(bridge_.get(), &StudentBridge::Line, this, &StudentSession::Line);
    if (!pty_->TakenPath().isEmpty()) {
        emit Line(QStringLiteral("Otra copia del programa ya ofrece la placa en «%1»; esta copia "
                                 "la ofrece en «%2».")
                      .arg(pty_->TakenPath(), pty_->PublishedPath()));
    }
    return {};
}

void StudentSession::Stop()
{
    if (!Running()) return;
    // The bridge holds a reference to the pty, so it is detached and destroyed while the pty still
    // exists, and only then is the pty released.
    bridge_->Detach();
    bridge_.reset();
    pty_.reset();
}

QString StudentSession::Text() const
{
    if (!Running()) return {};
    return QStringLiteral("Programas del alumno: la placa es %1 (%2)")
        .arg(pty_->PublishedPath(), pty_->DevicePath());
}

QString StudentSession::PublishedPath() const
{
    return Running() ? pty_->PublishedPath() : QString();
}
