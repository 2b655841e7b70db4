// A picture that is read when it first shows: the pictures of a page that is
// not on screen at start-up cost nothing until the page is turned to.
#pragma once

#include <QLabel>

class DeferredPicture : public QLabel {
    Q_OBJECT
public:
    // `path` as for ReadPicture; nothing is read yet.
    DeferredPicture(const QString& path, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString path_;  // emptied once the picture is read
};
