// Hover label: the pointer-move algorithm with its capture steps, the two
// looks, and clicks.
#include "widgets/tjlabel.h"

#include "widget_test_support.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(TFontStyles, SetOperations)
{
    TFontStyles s{fsBold, fsStrikeOut};
    EXPECT_TRUE(s.Contains(fsBold));
    EXPECT_FALSE(s.Contains(fsItalic));
    s.Exclude(fsBold);
    s.Include(fsUnderline);
    EXPECT_EQ(s, (TFontStyles{fsUnderline, fsStrikeOut}));
    EXPECT_TRUE(TFontStyles{}.Empty());
}

TEST(TJLabel, StartsWithEverythingZero)
{
    TJLabel l;
    EXPECT_EQ(l.OnMoveBColor(), QColor(Qt::black));
    EXPECT_EQ(l.OffMoveBColor(), QColor(Qt::black));
    EXPECT_EQ(l.OnMoveFColor(), QColor(Qt::black));
    EXPECT_EQ(l.OffMoveFColor(), QColor(Qt::black));
    EXPECT_TRUE(l.OnStyles().Empty());
    EXPECT_FALSE(l.OnEnabled());
    EXPECT_FALSE(l.PointerInside());
}

// A command label as the main window has them, on an active form.
class HoverLabel : public ::testing::Test {
protected:
    HoverLabel()
    {
        form.resize(300, 200);
        label = new TJLabel(QStringLiteral(" Salir "), &form);
        label->move(50, 50);
        QFont f = label->font();
        f.setPixelSize(19);
        f.setBold(true);
        f.setItalic(true);
        label->setFont(f);
        label->setAutoFillBackground(true);
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window, gray);
        pal.setColor(QPalette::WindowText, silver);
        label->setPalette(pal);
        label->adjustSize();
        label->SetOffMoveBColor(gray);
        label->SetOffMoveFColor(silver);
        label->SetOnMoveBColor(QColor(255, 0, 128));
        label->SetOnMoveFColor(lime);
        label->SetOnEnabled(true);
    }
    ~HoverLabel() override
    {
        if (label->HoldsCapture()) label->releaseMouse();
    }
    void ShowActive()
    {
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    void Move(QPoint pos)
    {
        QMouseEvent ev(QEvent::MouseMove, QPointF(pos), QPointF(label->mapToGlobal(pos)),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &ev);
    }
    void Button(QEvent::Type type, Qt::MouseButton button, QPoint pos)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
        QMouseEvent ev(type, QPointF(pos), QPointF(label->mapToGlobal(pos)), button, held,
                       Qt::NoModifier);
        QApplication::sendEvent(label, &ev);
    }
    bool ShowsHover() const
    {
        return label->BackgroundColor() == QColor(255, 0, 128) && label->FontColor() == lime;
    }
    bool ShowsRest() const
    {
        return label->BackgroundColor() == gray && label->FontColor() == silver &&
               label->FontStyle().Empty();
    }

    QWidget form;
    TJLabel* label;
    const QColor gray{128, 128, 128};
    const QColor silver{192, 192, 192};
    const QColor lime{0, 255, 0};
};

TEST_F(HoverLabel, SwitchedOffItNeitherCapturesNorChanges)
{
    ShowActive();
    label->SetOnEnabled(false);
    Move({5, 5});
    EXPECT_FALSE(label->HoldsCapture());
    EXPECT_FALSE(label->PointerInside());
    EXPECT_EQ(label->BackgroundColor(), gray);
    EXPECT_EQ(label->FontStyle(), (TFontStyles{fsBold, fsItalic}));
}

TEST_F(HoverLabel, EnterTakesCaptureAndHoverLookLeaveGivesItBackWithRestLook)
{
    ShowActive();
    label->SetOnStyles(TFontStyles{fsUnderline});
    Move({5, 5});
    EXPECT_TRUE(label->HoldsCapture());
    EXPECT_TRUE(label->PointerInside());
    EXPECT_TRUE(ShowsHover());
    EXPECT_EQ(label->FontStyle(), TFontStyles{fsUnderline});
    Move({label->width(), label->height()});  // right and bottom bounds count as inside
    EXPECT_TRUE(label->HoldsCapture());
    EXPECT_TRUE(ShowsHover());
    Move({label->width() + 1, 5});
    EXPECT_FALSE(label->HoldsCapture());
    EXPECT_FALSE(label->PointerInside());
    EXPECT_TRUE(ShowsRest());                     // bold and italic gone for good
    EXPECT_EQ(label->size(), label->sizeHint());  // sized to the text in the new style
}

TEST_F(HoverLabel, InactiveFormTakesCaptureButKeepsTheLook)
{
    ShowActive();
    QWidget other;  // another window takes the activation
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(form.isActiveWindow());
    Move({5, 5});
    EXPECT_TRUE(label->HoldsCapture());
    EXPECT_TRUE(label->PointerInside());
    EXPECT_EQ(label->BackgroundColor(), gray);
    EXPECT_EQ(label->FontStyle(), (TFontStyles{fsBold, fsItalic}));
    Move({-1, 5});
    EXPECT_TRUE(ShowsRest());
    EXPECT_FALSE(label->HoldsCapture());
}

TEST_F(HoverLabel, ColourChangedWhileHoveredShowsOnlyAtTheNextEntry)
{
    ShowActive();
    Move({5, 5});
    label->SetOnMoveBColor(Qt::red);
    EXPECT_EQ(label->BackgroundColor(), QColor(255, 0, 128));
    Move({5, 5});
    EXPECT_EQ(label->BackgroundColor(), QColor(255, 0, 128));
    Move({-5, 5});
    Move({5, 5});
    EXPECT_EQ(label->BackgroundColor(), QColor(Qt::red));
}

TEST_F(HoverLabel, LeftClickGivesUpCaptureBeforeOnClickAndKeepsHoverLook)
{
    ShowActive();
    int clicks = 0;
    QObject::connect(label, &TJLabel::OnClick, [&](QObject* sender) {
        EXPECT_EQ(sender, label);
        EXPECT_FALSE(label->HoldsCapture());
        ++clicks;
    });
    QSignalSpy downs(label, &TJLabel::OnMouseDown);
    Move({5, 5});
    Button(QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    Button(QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs.count(), 1);
    // left over: hover look, flag set, no capture
    EXPECT_TRUE(ShowsHover());
    EXPECT_TRUE(label->PointerInside());
    EXPECT_FALSE(label->HoldsCapture());
    // the next move inside takes the capture again, the flag stays set
    Move({6, 5});
    EXPECT_TRUE(label->HoldsCapture());
    EXPECT_TRUE(label->PointerInside());
    Move({-2, 5});
    EXPECT_TRUE(ShowsRest());
}

TEST_F(HoverLabel, OtherButtonsRaiseOnMouseDownAndLeaveTheCapture)
{
    ShowActive();
    QSignalSpy downs(label, &TJLabel::OnMouseDown);
    QSignalSpy clicks(label, &TJLabel::OnClick);
    Move({5, 5});
    Button(QEvent::MouseButtonPress, Qt::RightButton, {5, 5});
    Button(QEvent::MouseButtonRelease, Qt::RightButton, {5, 5});
    ASSERT_EQ(downs.count(), 1);
    EXPECT_EQ(downs.first().at(1).value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_TRUE(label->HoldsCapture());
    // a left press released outside is no click
    Button(QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    Button(QEvent::MouseButtonRelease, Qt::LeftButton, {label->width() + 3, 5});
    EXPECT_EQ(clicks.count(), 0);
}

// Through the window: once captured, a move anywhere on the form reaches the label.
TEST_F(HoverLabel, CaptureRoutesMovesOverTheFormToTheLabel)
{
    ShowActive();
    QWindow* window = form.windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseMove(window, label->geometry().center());
    EXPECT_TRUE(label->HoldsCapture());
    EXPECT_TRUE(ShowsHover());
    QTest::mouseMove(window, {250, 180});
    EXPECT_FALSE(label->HoldsCapture());
    EXPECT_TRUE(ShowsRest());
}

// Whatever takes the pointer away from a hovered label (a modal window, from
// its own handler or from elsewhere; another active window; the label hidden)
// ends its capture and leaves it in its rest look; the next entry hovers again.
TEST_F(HoverLabel, ModalWindowDeactivationOrHidingEndCaptureAndHover)
{
    QDialog box;  // a modal box, as a message box is
    box.setWindowModality(Qt::ApplicationModal);
    QWidget other;
    const struct {
        const char* name;
        std::function<void()> takeAway;
        std::function<void()> giveBack;
    } cases[] = {
        {"ModalOpens", [&] { box.show(); }, [&] { box.hide(); }},
        {"OtherWindowActive",
         [&] {
             other.show();
             QApplication::setActiveWindow(&other);
         },
         [&] {
             other.hide();
             QApplication::setActiveWindow(&form);
         }},
        {"LabelHidden", [&] { label->hide(); }, [&] { label->show(); }},
    };
    ShowActive();
    for (const auto& c : cases) {
        Move({5, 5});
        ASSERT_TRUE(label->HoldsCapture()) << c.name;
        ASSERT_TRUE(ShowsHover()) << c.name;
        c.takeAway();
        EXPECT_FALSE(label->HoldsCapture()) << c.name;
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << c.name;
        EXPECT_FALSE(label->PointerInside()) << c.name;
        EXPECT_TRUE(ShowsRest()) << c.name;
        c.giveBack();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form)) << c.name;
        Move({5, 5});
        EXPECT_TRUE(ShowsHover()) << c.name << ": no hover after the window came back";
        Move({-3, 5});
        EXPECT_TRUE(ShowsRest()) << c.name;
    }
}

// The box of a mouse-down handler: by the time it is up the label has let the
// pointer go, so the box's own button can take the clicks; a later click on
// the form is no press on the label.
TEST_F(HoverLabel, BoxOpenedByItsOwnMouseDownFindsThePointerFree)
{
    ShowActive();
    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    QWidget* grabberWhileOpen = label;
    int downs = 0;
    QObject::connect(label, &TJLabel::OnMouseDown, [&] {
        ++downs;
        box.show();
        grabberWhileOpen = QWidget::mouseGrabber();
        box.hide();
    });
    QWindow* window = form.windowHandle();
    QTest::mouseMove(window, label->geometry().center());
    ASSERT_TRUE(label->HoldsCapture());
    QTest::mousePress(window, Qt::LeftButton, {}, label->geometry().center());
    QTest::mouseRelease(window, Qt::LeftButton, {}, label->geometry().center());
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(grabberWhileOpen, nullptr);
    EXPECT_TRUE(ShowsRest());
    QTest::mouseClick(window, Qt::LeftButton, {}, {250, 180});
    EXPECT_EQ(downs, 1) << "a click beside the label reached it";
}

// Where the windowing system grants no grab: no grab is asked for, and the
// pointer leaving the label ends the hover.
TEST_F(HoverLabel, WithoutAGrabTheLeaveEventEndsTheHover)
{
    ShowActive();
    label->SetGrabsPointer(false);
    Move({5, 5});
    EXPECT_TRUE(label->HoldsCapture());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_TRUE(ShowsHover());
    Move({6, 6});
    EXPECT_TRUE(ShowsHover());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    EXPECT_FALSE(label->HoldsCapture());
    EXPECT_FALSE(label->PointerInside());
    EXPECT_TRUE(ShowsRest());
    // After a click (capture given up, hover look kept) the leave still ends it.
    Move({5, 5});
    Button(QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    Button(QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
    EXPECT_TRUE(ShowsHover());
    QApplication::sendEvent(label, &leave);
    EXPECT_TRUE(ShowsRest());
}

}  // namespace
