// The main window's part in preparing an Arduino: the item of the background
// menu, and the progress bar that stands over the message line while the
// firmware is written (start-up does the work: app/board/arduino_preparation).
#include "app/form1.h"
#include "app/message_line.h"

#include <QAction>
#include <QMenu>
#include <QProgressBar>

void TForm1::WirePrepareArduinoItem()
{
    backgroundMenu_->addSeparator();
    prepareItem_ = backgroundMenu_->addAction(QStringLiteral("Preparar el Arduino…"));
    connect(prepareItem_, &QAction::triggered, this, &TForm1::PrepareArduinoRequested);
    preparation_ = new QProgressBar(this);
    preparation_->setObjectName(QStringLiteral("Preparation"));
    preparation_->setAccessibleName(QStringLiteral("Preparando el Arduino"));
    preparation_->setGeometry(Messages->geometry());
    preparation_->setFont(Messages->font());
    preparation_->setRange(0, 100);
    preparation_->setFormat(QStringLiteral("Preparando el Arduino: %p %"));
    preparation_->hide();
}

void TForm1::ShowPreparation(int percent)
{
    prepareItem_->setEnabled(percent < 0);
    if (percent < 0) {
        preparation_->hide();
        return;
    }
    preparation_->setValue(percent);
    preparation_->show();
    preparation_->raise();
}
