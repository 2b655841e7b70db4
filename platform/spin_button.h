// An up/down spin button: two arrow halves, each raising its own event.
#pragma once

#include <QWidget>

class QToolButton;

class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget* parent = nullptr);
    void SetArrows(const QImage& up, const QImage& down);

signals:
    void OnUpClick(QObject* Sender);
    void OnDownClick(QObject* Sender);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* up_;
    QToolButton* down_;
};
