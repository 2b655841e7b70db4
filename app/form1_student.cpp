// The main window and students' programs: the background menu's items, the
// device's path in the cronograma's title, and the window as the plant a
// program controls (the page "Simulador" with the virtual board, the real
// board otherwise; app/simulator_page.cpp applies the program's byte).
#include "app/cronograma/cronograma_window.h"
#include "app/form1.h"
#include "app/simulator_page.h"
#include "port/port.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

void TForm1::WireStudentItem()
{
    studentItem_ = backgroundMenu_->addAction(QStringLiteral("Programas del alumno"));
    studentItem_->setCheckable(true);
    connect(studentItem_, &QAction::toggled, this, &TForm1::StudentItemToggled);
    copyDeviceItem_ = backgroundMenu_->addAction(QStringLiteral("Copiar la ruta de la placa"));
    copyDeviceItem_->setVisible(false);
    connect(copyDeviceItem_, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(studentDevice_); });
}

void TForm1::SetStudentDevice(const QString& path)
{
    studentDevice_ = path;
    ShowStudentDevice();
}

void TForm1::ShowStudentDevice()
{
    copyDeviceItem_->setVisible(!studentDevice_.isEmpty());
    if (!cronograma_) return;
    cronograma_->setWindowTitle(studentDevice_.isEmpty()
                                    ? QStringLiteral("Cronograma")
                                    : QStringLiteral("Cronograma — placa de los programas del "
                                                     "alumno: %1")
                                          .arg(studentDevice_));
}

bool TForm1::OnPage() const { return CurrentPortIo().Simulated(); }

void TForm1::TakeControl(bool on) { page_->SetControlled(on); }

bool TForm1::StudentControl() const { return page_->Controlled(); }

void TForm1::Drive(std::uint8_t data, MotorRun run) { page_->Drive(data, run); }

void TForm1::ListenToInputs(InputsListener listener) { inputsListener_ = std::move(listener); }

std::uint8_t TForm1::PageStatus() const { return page_->Read().status; }

bool TForm1::BoardPolled() const { return Tempo->isActive(); }
