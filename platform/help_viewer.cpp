#include "platform/help_viewer.h"

#include "platform/screen.h"

#include <QFile>
#include <QFileInfo>

namespace {
constexpr qint64 kMaxHelpBytes = qint64{4} * 1024 * 1024;
}

HelpViewer::HelpViewer(QWidget* owner) : QTextBrowser(owner)
{
    setWindowFlag(Qt::Window);  // a window of its own, owned by the main window
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Ayuda"));
    setOpenExternalLinks(false);
    resize(640, 520);
}

void HelpViewer::ShowContents(const QString& path)
{
    QFile file(path);
    if (QFileInfo(path).size() <= kMaxHelpBytes && file.open(QIODevice::ReadOnly)) {
        setSearchPaths({QFileInfo(path).absolutePath()});
        setHtml(QString::fromUtf8(file.readAll()));
    } else {
        setHtml(QStringLiteral("<h2>Ayuda no disponible</h2><p>No se puede abrir el archivo de "
                               "ayuda <tt>%1</tt>.</p>")
                    .arg(path.toHtmlEscaped()));
    }
    if (!isVisible()) CentreOnScreen(*this);
    show();
    raise();
    activateWindow();
}
