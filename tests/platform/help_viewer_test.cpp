// The help viewer and the teacher's guide, on the help file and the guide as
// the build lays them out (share/velanto, share/doc/velanto: the package's
// layout): the help's link reaches the guide, which opens in the desktop's
// browser, or, with none, in the viewer with its pictures, its contents links
// and the way back.
#include "platform/help_viewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString kHelp = QStringLiteral(VELANTO_STAGED_HELP);

// The href of the first link whose text contains `text`.
QString LinkHref(const QTextDocument& document, const QString& text)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isAnchor() && fragment.text().contains(text))
                return fragment.charFormat().anchorHref();
        }
    }
    return {};
}

// The images the page shows, as their <img> resolves them.
QStringList ImageSources(const QTextDocument& document)
{
    QStringList sources;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) sources << format.toImageFormat().name();
        }
    }
    return sources;
}

struct Opened {
    QList<QUrl> urls;
    bool answer = true;
};

class HelpViewerTest : public ::testing::Test {
protected:
    Opened opened;
    HelpViewer viewer{nullptr, [this](const QUrl& url) {
                          opened.urls << url;
                          return opened.answer;
                      }};

    void ClickLink(const QString& text)
    {
        const QString href = LinkHref(*viewer.Browser()->document(), text);
        ASSERT_FALSE(href.isEmpty()) << "no link " << text.toStdString();
        emit viewer.Browser()->anchorClicked(QUrl(href));
    }
};

TEST_F(HelpViewerTest, TheGuideOpensInTheDesktopsBrowser)
{
    viewer.ShowContents(kHelp);
    ASSERT_TRUE(viewer.toPlainText().contains("Controladora motor cc"));
    ClickLink(QStringLiteral("guía del profesor"));
    ASSERT_EQ(opened.urls.size(), 1);
    const QUrl guide = opened.urls.front();
    ASSERT_TRUE(guide.isLocalFile());
    EXPECT_TRUE(QFileInfo(guide.toLocalFile()).isFile()) << guide.toString().toStdString();
    EXPECT_EQ(QFileInfo(guide.toLocalFile()).fileName(), "guia-del-profesor.html");
    // The help stays as it was.
    EXPECT_EQ(viewer.Browser()->source(), QUrl::fromLocalFile(kHelp));
}

TEST_F(HelpViewerTest, WithoutABrowserTheGuideOpensHereWithPicturesLinksAndTheWayBack)
{
    opened.answer = false;
    viewer.ShowContents(kHelp);
    ClickLink(QStringLiteral("guía del profesor"));
    ASSERT_EQ(opened.urls.size(), 1);
    QTextDocument& page = *viewer.Browser()->document();
    EXPECT_EQ(viewer.Browser()->source(), opened.urls.front());
    EXPECT_TRUE(viewer.toPlainText().contains("guía del profesor"));

    // Its pictures, the wiring sheet among them, are loaded from beside it.
    const QStringList images = ImageSources(page);
    ASSERT_TRUE(images.contains("cableado-arduino.png")) << images.join(' ').toStdString();
    for (const QString& image : images) {
        const QVariant picture = page.resource(QTextDocument::ImageResource, QUrl(image));
        EXPECT_FALSE(qvariant_cast<QImage>(picture).isNull()) << image.toStdString();
    }

    // A contents link scrolls within the guide.
    viewer.resize(640, 520);
    viewer.show();
    ClickLink(QStringLiteral("Instalar en un ordenador"));
    EXPECT_EQ(viewer.Browser()->source().fileName(), "guia-del-profesor.html");
    EXPECT_EQ(viewer.Browser()->source().fragment(), "instalar");
    EXPECT_GT(viewer.Browser()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(viewer.toPlainText().contains("Instalar en un ordenador"));

    // Backspace, Alt+Left and the button go back, down to the help.
    EXPECT_TRUE(viewer.BackButton()->isEnabled());
    QTest::keyClick(viewer.Browser(), Qt::Key_Backspace);
    EXPECT_TRUE(viewer.Browser()->source().fragment().isEmpty());
    EXPECT_EQ(viewer.Browser()->source().fileName(), "guia-del-profesor.html");
    QTest::keyClick(viewer.Browser(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(viewer.Browser()->source(), QUrl::fromLocalFile(kHelp));
    EXPECT_FALSE(viewer.BackButton()->isEnabled());
    ClickLink(QStringLiteral("guía del profesor"));
    viewer.BackButton()->click();
    EXPECT_EQ(viewer.Browser()->source(), QUrl::fromLocalFile(kHelp));
    EXPECT_TRUE(viewer.toPlainText().contains("Controladora motor cc"));
}

TEST_F(HelpViewerTest, ALinkToAMissingFileSaysSoAndTheHelpsOwnLinksStayInIt)
{
    viewer.ShowContents(kHelp);
    ClickLink(QStringLiteral("Precauciones"));
    EXPECT_TRUE(opened.urls.isEmpty());
    EXPECT_EQ(viewer.Browser()->source().fragment(), "seguridad");

    QTemporaryDir dir;
    const QString help = dir.filePath("VELANTO.HLP");
    QFile file(help);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body><p><a href=\"../doc/velanto/falta.html\">guía</a></p></body></html>");
    file.close();
    viewer.ShowContents(help);
    ClickLink(QStringLiteral("guía"));
    EXPECT_TRUE(opened.urls.isEmpty());
    EXPECT_TRUE(viewer.toPlainText().contains("No se puede abrir"))
        << viewer.toPlainText().toStdString();
    EXPECT_TRUE(viewer.toPlainText().contains("falta.html"));
}

}  // namespace

// The desktop's own way, with the real xdg-open: a user's default browser for
// HTML (a recording one, set as a user sets it, in mimeapps.list) gets the
// guide's address; with no xdg-open at all, nothing opens and the viewer
// shows the guide itself.
class DesktopBrowserTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    QByteArray savedPath = qgetenv("PATH");
    // What xdg-open reads to find the desktop and the browser.
    QList<QByteArray> savedNames{"XDG_DATA_HOME",
                                 "XDG_CONFIG_HOME",
                                 "XDG_CURRENT_DESKTOP",
                                 "DESKTOP_SESSION",
                                 "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID",
                                 "MATE_DESKTOP_SESSION_ID",
                                 "DBUS_SESSION_BUS_ADDRESS",
                                 "DISPLAY",
                                 "WAYLAND_DISPLAY",
                                 "BROWSER"};
    QList<std::optional<QByteArray>> saved;

    void SetUp() override
    {
        for (const QByteArray& name : savedNames) {
            saved << (qEnvironmentVariableIsSet(name.constData())
                          ? std::optional<QByteArray>(qgetenv(name.constData()))
                          : std::nullopt);
        }
    }
    void TearDown() override
    {
        qputenv("PATH", savedPath);
        for (qsizetype i = 0; i < savedNames.size(); ++i) {
            if (saved[i]) {
                qputenv(savedNames[i].constData(), *saved[i]);
            } else {
                qunsetenv(savedNames[i].constData());
            }
        }
    }

    static bool Write(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }
};

TEST_F(DesktopBrowserTest, XdgOpenHandsTheGuideToTheUsersBrowser)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("xdg-open").isEmpty())
        << "install the package xdg-utils";
    const QString opened = home.filePath("opened.txt");
    const QString browser = home.filePath("navegador");
    ASSERT_TRUE(Write(browser, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + opened.toUtf8() + "\"\n"));
    QFile::setPermissions(browser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QDir(home.path()).mkpath("data/applications"));
    ASSERT_TRUE(QDir(home.path()).mkpath("config"));
    ASSERT_TRUE(Write(home.filePath("data/applications/navegador-de-prueba.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Navegador de prueba\nExec=" +
                          browser.toUtf8() + " %u\nMimeType=text/html;\n"));
    ASSERT_TRUE(Write(home.filePath("config/mimeapps.list"),
                      "[Default Applications]\ntext/html=navegador-de-prueba.desktop\n"));
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    // No desktop of its own (xdg-open's generic way) and no other browser.
    for (const char* name :
         {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
          "MATE_DESKTOP_SESSION_ID", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "BROWSER"})
        qunsetenv(name);
    qputenv("DISPLAY", ":velanto-test");  // a desktop session, as xdg-open asks

    const QUrl guide = QUrl::fromLocalFile(
        QFileInfo(kHelp).dir().filePath("../doc/velanto/guia-del-profesor.html"));
    ASSERT_TRUE(OpenInDesktopBrowser(guide));
    QString got;
    for (int waited = 0; waited < 100 && got.isEmpty(); ++waited) {
        QTest::qWait(100);
        QFile file(opened);
        if (file.open(QIODevice::ReadOnly)) got = QString::fromUtf8(file.readAll()).trimmed();
    }
    ASSERT_FALSE(got.isEmpty()) << "the browser was not started";
    const QString path = got.startsWith("file:") ? QUrl(got).toLocalFile() : got;
    EXPECT_EQ(QFileInfo(path).canonicalFilePath(),
              QFileInfo(guide.toLocalFile()).canonicalFilePath());
}

TEST_F(DesktopBrowserTest, WithoutXdgOpenTheGuideOpensInTheViewer)
{
    qputenv("PATH", home.path().toUtf8());  // a folder with no program in it
    HelpViewer viewer(nullptr);             // the desktop's way, as the program has it
    viewer.ShowContents(kHelp);
    const QString href =
        LinkHref(*viewer.Browser()->document(), QStringLiteral("guía del profesor"));
    emit viewer.Browser()->anchorClicked(QUrl(href));
    EXPECT_EQ(viewer.Browser()->source().fileName(), "guia-del-profesor.html");
    EXPECT_TRUE(viewer.toPlainText().contains("Si algo no funciona"));
}
