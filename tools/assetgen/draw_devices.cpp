// The device strips the simulator loads: a stair lift, a sliding door and a
// car-park barrier, in frames of 320 x 200 side by side. Frame 1 shows the
// device at the end of the P1 travel (chair at the top, door open, arm up),
// the last frame at the end of the P2 travel; the frames between move evenly.
// Each scene draws its still background once and the moving part per frame.
#include "draw_util.h"
#include "pictures.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>
#include <functional>

namespace {

// Every frame of a strip is this size; Strip places frame k at x = k * 320, so a strip of n frames
// is 320 * n pixels wide.
constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 200;

// A pinhole camera looking down +z: x right, y up, metres.
struct Camera {
    // Pixels per metre for a point one metre away; distances further off shrink as focal / z.
    double focal = 235.0;  // pixels per metre at one metre
    double centreX = 160.0;
    double horizon = 95.0;  // screen row of the eye height
    double eyeX = 0.0;
    double eyeY = 1.4;

    // Perspective divide: x moves right and y moves up from the screen point of the eye, and y is
    // subtracted because screen rows grow downwards. With the default values, (1, 0, 5) lands at
    // (160 + 235 / 5, 95 + 235 * 1.4 / 5) = (207, 160.8). z must be greater than zero.
    QPointF operator()(double x, double y, double z) const
    {
        return {centreX + focal * (x - eyeX) / z, horizon - focal * (y - eyeY) / z};
    }
    // Pixels per metre at depth z, used to size flat things that face the camera; at z = 5 it is
    // 235 / 5 = 47.
    double Scale(double z) const { return focal / z; }
};

// Corners are projected and joined in the order given, so they must be listed going round the
// face.
QPolygonF Quad(const Camera& cam, std::initializer_list<std::array<double, 3>> corners)
{
    QPolygonF polygon;
    for (const auto& c : corners) polygon << cam(c[0], c[1], c[2]);
    return polygon;
}

void Fill(QPainter& p, const QPolygonF& polygon, const QBrush& brush,
          const QColor& edge = Qt::transparent)
{
    // Leaving `edge` at its transparent default draws no outline; any other colour gets a 1 px
    // outline.
    p.setPen(edge == Qt::transparent ? QPen(Qt::NoPen) : QPen(edge, 1.0));
    p.setBrush(brush);
    p.drawPolygon(polygon);
}

// The gradient runs between two screen rows, not scene heights; outside them it keeps the end
// colours.
QLinearGradient Vertical(double top, double bottom, const QColor& a, const QColor& b)
{
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0.0, a);
    g.setColorAt(1.0, b);
    return g;
}

// Lays out `count` frames: the background copied in, then `drawMoving(p, k)`
// for frame k (0-based) with the painter's origin at the frame's corner.
QImage Strip(int count, const QImage& background,
             const std::function<void(QPainter&, int)>& drawMoving)
{
    // Frames are drawn in order into the strip. Each frame's area is first covered by the
    // background, and then the moving part is painted over it.
    QImage strip(kFrameWidth * count, kFrameHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&strip);
    for (int k = 0; k < count; ++k) {
        // save/restore keeps each frame's translation, clip and render hint from carrying into the
        // next frame.
        p.save();
        p.translate(k * kFrameWidth, 0);
        // The clip stops a moving part, such as a long door panel or barrier arm, from spilling
        // into the neighbouring frames.
        p.setClipRect(0, 0, kFrameWidth, kFrameHeight);
        p.drawImage(0, 0, background);
        p.setRenderHint(QPainter::Antialiasing);
        // `k` runs 0..count-1 and is given in strip order; the callers map it to a position along
        // the travel.
        drawMoving(p, k);
        p.restore();
    }
    return strip;
}

QImage NewFrame()
{
    // The black fill leaves any area a scene does not paint black rather than undefined.
    QImage image(kFrameWidth, kFrameHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

// A small wall box with a green light, front view, centred on `at`.
void WallBox(QPainter& p, QPointF at, double scale)
{
    // Sizes are in metres times `scale` (pixels per metre at the wall's depth), so the box is 0.22
    // x 0.30 m at any depth.
    const QRectF box(at.x() - 0.11 * scale, at.y() - 0.15 * scale, 0.22 * scale, 0.30 * scale);
    p.setPen(QPen(QColor(90, 90, 95), 1.0));
    p.setBrush(Vertical(box.top(), box.bottom(), QColor(250, 250, 245), QColor(200, 200, 195)));
    p.drawRoundedRect(box, 1.5, 1.5);
    // The light sits 32% down the box, and its glow fades to zero alpha at a 0.12 m radius.
    const QPointF light(box.center().x(), box.top() + box.height() * 0.32);
    QRadialGradient glow(light, 0.12 * scale);
    glow.setColorAt(0.0, QColor(120, 255, 120, 200));
    glow.setColorAt(1.0, QColor(120, 255, 120, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(light, 0.12 * scale, 0.12 * scale);
    Ball(p, light, 0.045 * scale, QColor(220, 255, 220), QColor(0, 230, 0), QColor(0, 110, 0));
    p.setBrush(QColor(120, 120, 125));
    // A small grey switch 62% down the box.
    p.drawRoundedRect(QRectF(box.center().x() - 0.05 * scale, box.top() + box.height() * 0.62,
                             0.1 * scale, 0.07 * scale),
                      1, 1);
}

// ---------------------------------------------------------------------------
// Stair lift: a stair hall in perspective, the stairs rising to the right
// along the back wall, the lift's rail along them.

struct Stairs {
    // Step i spans x0 + i * run to x0 + (i + 1) * run, and its top is (i + 1) * rise. The nine
    // steps end at a height of 1.98 m; the landing (i = 9) is at 2.2 m and runs from x 0.8 to
    // landingEnd.
    static constexpr double x0 = -1.9;  // foot of the first step
    static constexpr double run = 0.3;
    static constexpr double rise = 0.22;
    static constexpr int steps = 9;       // then the landing
    static constexpr double front = 4.0;  // z of the open side
    static constexpr double back = 5.0;   // z of the back wall
    static constexpr double landingEnd = 1.9;
    static constexpr double railHeight = 0.36;  // above the nosing line
    static constexpr double railZ = 4.82;
    // Follows the nosing line's slope, rise / run = 0.733: RailY(x0) = 0.36, and one run further
    // along RailY = 0.58.
    static double RailY(double x) { return railHeight + (x - x0) * rise / run; }
};

// Values in member order: focal 235, centreX 70, horizon 92, eyeX -1.5, eyeY 1.5. The eye stands
// left of the stairs, and the picture centre is moved left to match.
const Camera kHallCamera{235.0, 70.0, 92.0, -1.5, 1.5};

QImage StairHall()
{
    const Camera& cam = kHallCamera;
    using S = Stairs;
    QImage image = NewFrame();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Walls and floor run from the back wall forward to z 1.2, near the camera, between x -2.5 and
    // 2.5.
    const double wallTop = 4.0, side = 2.5, near = 1.2;

    // Walls and floor.
    const QPolygonF back = Quad(cam, {{-side, 0, S::back},
                                      {side, 0, S::back},
                                      {side, wallTop, S::back},
                                      {-side, wallTop, S::back}});
    // The back wall shades from lighter at the left end to darker at the right end along its
    // projected foot.
    QLinearGradient backLight(cam(-side, 0, S::back), cam(side, 0, S::back));
    backLight.setColorAt(0.0, QColor(246, 236, 212));
    backLight.setColorAt(1.0, QColor(222, 206, 176));
    Fill(p, back, backLight);
    {
        // Each side wall's gradient runs from its near end to the back wall along the projected
        // line at 2 m height.
        QLinearGradient left(cam(-side, 2, near), cam(-side, 2, S::back));
        left.setColorAt(0.0, QColor(200, 184, 152));
        left.setColorAt(1.0, QColor(230, 216, 186));
        Fill(p,
             Quad(cam, {{-side, 0, S::back},
                        {-side, wallTop, S::back},
                        {-side, wallTop, near},
                        {-side, 0, near}}),
             left);
        QLinearGradient right(cam(side, 2, near), cam(side, 2, S::back));
        right.setColorAt(0.0, QColor(180, 162, 130));
        right.setColorAt(1.0, QColor(212, 196, 164));
        Fill(p,
             Quad(cam, {{side, 0, S::back},
                        {side, wallTop, S::back},
                        {side, wallTop, near},
                        {side, 0, near}}),
             right);
    }
    // The floor gradient runs from the row of its far edge down to the frame's bottom.
    Fill(p, Quad(cam, {{-side, 0, S::back}, {side, 0, S::back}, {side, 0, near}, {-side, 0, near}}),
         Vertical(cam(0, 0, S::back).y(), kFrameHeight, QColor(150, 100, 60), QColor(110, 68, 38)));
    // Floor boards running away from the eye.
    p.setPen(QPen(QColor(95, 58, 32), 0.8));
    // Board lines every 0.25 m from -2.5 to 2.5; the extra 0.01 keeps the last line at 2.5 despite
    // rounding in the repeated additions.
    for (double x = -side; x <= side + 0.01; x += 0.25)
        p.drawLine(cam(x, 0, near), cam(x, 0, S::back));
    // Skirting on the back and the left wall.
    Fill(
        p,
        Quad(
            cam,
            {{-side, 0, S::back}, {side, 0, S::back}, {side, 0.1, S::back}, {-side, 0.1, S::back}}),
        QColor(250, 248, 240), QColor(180, 170, 150));
    // A 0.1 m skirting along the left wall.
    Fill(p,
         Quad(cam,
              {{-side, 0, S::back}, {-side, 0.1, S::back}, {-side, 0.1, near}, {-side, 0, near}}),
         QColor(236, 232, 222), QColor(180, 170, 150));

    // Window on the right wall.
    {
        // The window lies in the right wall's plane x = side, from z 3.95 to 4.75 and 1.0 to 2.5 m
        // high; its frame reaches 6 cm beyond the glass.
        const double z0 = 3.95, z1 = 4.75, y0 = 1.0, y1 = 2.5;
        const QPolygonF frame = Quad(cam, {{side, y0 - 0.06, z0 - 0.06},
                                           {side, y0 - 0.06, z1 + 0.06},
                                           {side, y1 + 0.06, z1 + 0.06},
                                           {side, y1 + 0.06, z0 - 0.06}});
        Fill(p, frame, QColor(250, 250, 250), QColor(150, 150, 150));
        const QPolygonF glass =
            Quad(cam, {{side, y0, z0}, {side, y0, z1}, {side, y1, z1}, {side, y1, z0}});
        Fill(p, glass,
             Vertical(glass.boundingRect().top(), glass.boundingRect().bottom(),
                      QColor(120, 180, 240), QColor(210, 235, 250)));
        p.setPen(QPen(QColor(250, 250, 250), 2.0));
        // Glazing bars at mid height and mid depth of the glass.
        p.drawLine(cam(side, (y0 + y1) / 2, z0), cam(side, (y0 + y1) / 2, z1));
        p.drawLine(cam(side, y0, (z0 + z1) / 2), cam(side, y1, (z0 + z1) / 2));
        // A sill reaching 8 cm into the room under the window and 10 cm past the frame on each
        // side.
        Fill(p,
             Quad(cam, {{side - 0.08, y0 - 0.06, z0 - 0.1},
                        {side - 0.08, y0 - 0.06, z1 + 0.1},
                        {side, y0 - 0.06, z1 + 0.1},
                        {side, y0 - 0.06, z0 - 0.1}}),
             QColor(245, 245, 245));
    }
    // Door on the landing and a picture under the stairs' upper part.
    {
        // Everything on the back wall sits 1 cm in front of it.
        const double dz = S::back - 0.01;
        // The door surround starts at 2.2 m, the landing's height, so the door stands on the
        // landing.
        Fill(p, Quad(cam, {{1.7, 2.2, dz}, {2.45, 2.2, dz}, {2.45, 4.2, dz}, {1.7, 4.2, dz}}),
             QColor(240, 238, 230), QColor(150, 140, 120));
        const QPolygonF door =
            Quad(cam, {{1.77, 2.2, dz}, {2.38, 2.2, dz}, {2.38, 4.1, dz}, {1.77, 4.1, dz}});
        Fill(p, door,
             Vertical(door.boundingRect().top(), door.boundingRect().bottom(), QColor(160, 105, 60),
                      QColor(120, 75, 40)),
             QColor(80, 50, 25));
        p.setBrush(QColor(230, 200, 90));
        p.setPen(Qt::NoPen);
        // The knob is a fixed 1.6 px radius rather than scaled by depth.
        p.drawEllipse(cam(1.87, 3.2, dz), 1.6, 1.6);
        // A framed picture on the back wall above the lower part of the stairs, between x -1.2 and
        // -0.3.
        const QPolygonF picture =
            Quad(cam, {{-1.2, 2.45, dz}, {-0.3, 2.45, dz}, {-0.3, 3.1, dz}, {-1.2, 3.1, dz}});
        Fill(p, picture, QColor(120, 80, 40), QColor(70, 45, 20));
        const QPolygonF canvas =
            Quad(cam, {{-1.12, 2.52, dz}, {-0.38, 2.52, dz}, {-0.38, 3.03, dz}, {-1.12, 3.03, dz}});
        Fill(p, canvas,
             Vertical(canvas.boundingRect().top(), canvas.boundingRect().bottom(),
                      QColor(140, 190, 230), QColor(110, 160, 90)));
        p.setBrush(QColor(80, 120, 60));
        // A green hill over the lower part of the canvas, its bottom corners on the canvas's
        // bottom edge.
        p.drawPolygon(QPolygonF({cam(-1.12, 2.52, dz), cam(-0.85, 2.8, dz), cam(-0.65, 2.65, dz),
                                 cam(-0.38, 2.85, dz), cam(-0.38, 2.52, dz)}));
    }

    // Stairs: treads seen from above where they are below the eye, risers
    // seen where they are right of the eye, then the open side over them.
    for (int i = 0; i <= S::steps; ++i) {
        // The landing (i == steps) runs to landingEnd instead of one run further.
        const double xa = S::x0 + i * S::run;
        const double xb = i == S::steps ? S::landingEnd : xa + S::run;
        const double top = (i + 1) * S::rise;
        // A tread is drawn from above only when its top is below the eye's 1.5 m. Step tops are
        // 0.22, 0.44 and so on, so i = 0..5 (top 1.32) get treads and i = 6 (1.54) and above do
        // not.
        if (top < kHallCamera.eyeY) {
            const QPolygonF tread = Quad(
                cam,
                {{xa, top, S::front}, {xb, top, S::front}, {xb, top, S::back}, {xa, top, S::back}});
            Fill(p, tread,
                 Vertical(tread.boundingRect().top(), tread.boundingRect().bottom(),
                          QColor(190, 140, 90), QColor(165, 115, 70)),
                 QColor(120, 80, 45));
        }
        // Risers face -x, so they show only where they lie right of the eye at x -1.5: x0 + i *
        // 0.3 > -1.5 holds from i = 2.
        if (xa > kHallCamera.eyeX)
            Fill(p,
                 Quad(cam, {{xa, top - S::rise, S::front},
                            {xa, top, S::front},
                            {xa, top, S::back},
                            {xa, top - S::rise, S::back}}),
                 QColor(238, 232, 220), QColor(170, 160, 140));
    }
    // The stairs' open side at z = front, traced from the floor at x0 up each step outline and
    // down to the floor at landingEnd. Filled last, it covers the treads' and risers' front ends.
    QPolygonF profile;
    profile << cam(S::x0, 0, S::front);
    for (int i = 0; i <= S::steps; ++i) {
        const double xa = S::x0 + i * S::run;
        profile << cam(xa, (i + 1) * S::rise, S::front)
                << cam(i == S::steps ? S::landingEnd : xa + S::run, (i + 1) * S::rise, S::front);
    }
    profile << cam(S::landingEnd, 0, S::front);
    // Shaded from the landing's height (2.2 m) down to the floor row.
    Fill(p, profile,
         Vertical(cam(0, 2.2, S::front).y(), cam(0, 0, S::front).y(), QColor(226, 214, 192),
                  QColor(196, 182, 158)),
         QColor(150, 135, 110));
    // Panelling under the stairs.
    p.setPen(QPen(QColor(175, 160, 135), 1.0));
    // Panel joints every 0.6 m. std::floor picks the step under x, whose top bounds the joint,
    // capped at the landing's 2.2 m. Joints run from 0.12 m to 0.2 m under that top and are
    // skipped where the step is no higher than 0.5 m.
    for (double x = S::x0 + 0.6; x < S::landingEnd - 0.1; x += 0.6) {
        const double stepTop = std::min(2.2, (std::floor((x - S::x0) / S::run) + 1) * S::rise);
        if (stepTop > 0.5) p.drawLine(cam(x, 0.12, S::front), cam(x, stepTop - 0.2, S::front));
    }
    // Wooden string along the nosings.
    QPolygonF string;
    // Two points per step at the nosing height; the landing's pair also uses xa + run rather than
    // landingEnd.
    for (int i = 0; i <= S::steps; ++i) {
        const double xa = S::x0 + i * S::run;
        string << cam(xa, (i + 1) * S::rise, S::front)
               << cam(xa + S::run, (i + 1) * S::rise, S::front);
    }
    // Flat caps and mitre joins keep square corners at each nosing.
    p.setPen(QPen(QColor(130, 85, 45), 2.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // The last point is dropped, so the string ends at the landing's front edge (x 0.8, 2.2 m).
    p.drawPolyline(string.mid(0, string.size() - 1));

    // The rail, on short posts standing on the treads near the wall.
    const double railStart = S::x0 - 0.2, railEnd = S::x0 + S::steps * S::run + 0.2;
    // Posts stand on every other step, i = 0, 2, 4, 6 and 8, at mid-tread, from the tread top up
    // to the rail.
    p.setPen(QPen(QColor(110, 110, 118), 2.0, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < S::steps; i += 2) {
        const double x = S::x0 + (i + 0.5) * S::run;
        p.drawLine(cam(x, (i + 1) * S::rise, S::railZ), cam(x, S::RailY(x), S::railZ));
    }
    // An end post from the floor at railStart, 0.2 m before the first step, where no tread lies
    // under the rail.
    p.drawLine(cam(railStart, 0, S::railZ), cam(railStart, S::RailY(railStart), S::railZ));
    // The rail overshoots the flight by 0.2 m at each end: from x -2.1 to x0 + 2.7 + 0.2 = 1.0.
    const QPointF a = cam(railStart, S::RailY(railStart), S::railZ),
                  b = cam(railEnd, S::RailY(railEnd), S::railZ);
    // The same line is drawn three times, dark and wide, then lighter and narrower, then a 1 px
    // highlight one pixel higher, so it looks like a round tube.
    p.setPen(QPen(QColor(70, 70, 78), 5.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
    p.setPen(QPen(QColor(200, 202, 210), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
    p.setPen(QPen(QColor(250, 250, 255), 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a - QPointF(0, 1), b - QPointF(0, 1));

    // Call boxes with a green light at the foot and at the head of the stairs.
    WallBox(p, cam(S::x0 - 0.4, 1.1, S::back - 0.01), cam.Scale(S::back));
    // The upper call box is beside the landing door; both boxes are sized with the back wall's
    // scale.
    WallBox(p, cam(1.45, 2.85, S::back - 0.01), cam.Scale(S::back));
    return image;
}

// The lift's car: carriage on the rail, a dark seat with back and arms, and
// a footplate, seen from the front; its rail point is `x` along the stairs.
void StairChair(QPainter& p, double x)
{
    using S = Stairs;
    const Camera& cam = kHallCamera;
    // The chair stands at z 4.55, in front of the rail at 4.82; `s` is pixels per metre at the
    // chair's depth.
    const double z = 4.55, s = cam.Scale(z);
    const double railY = S::RailY(x);
    const QPointF rail = cam(x, railY, S::railZ);
    // The seat is 0.22 m above the rail height at x, projected at the chair's depth rather than
    // the rail's.
    const QPointF base = cam(x, railY + 0.22, z);  // seat level

    // Soft shadow on the wall behind.
    QRadialGradient shadow(cam(x + 0.08, railY + 0.45, S::back), 0.5 * cam.Scale(S::back));
    shadow.setColorAt(0.0, QColor(0, 0, 0, 70));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(cam(x + 0.08, railY + 0.45, S::back), 0.5 * cam.Scale(S::back),
                  0.6 * cam.Scale(S::back));

    // Carriage on the rail.
    const QRectF carriage(rail.x() - 0.14 * s, rail.y() - 0.12 * s, 0.28 * s, 0.22 * s);
    // The carriage is 0.28 x 0.22 m around the rail point, reaching 0.12 m above it.
    p.setPen(QPen(QColor(40, 40, 45), 1.0));
    p.setBrush(
        Vertical(carriage.top(), carriage.bottom(), QColor(230, 230, 235), QColor(160, 160, 170)));
    p.drawRoundedRect(carriage, 2, 2);
    // Column from the carriage to the seat and down to the footplate.
    p.setBrush(QColor(120, 120, 130));
    // A 7 cm column from the seat level 0.42 m down, ending at the footplate.
    p.drawRect(QRectF(base.x() - 0.035 * s, base.y(), 0.07 * s, 0.42 * s));

    // Footplate, its top visible.
    const double footY = base.y() + 0.42 * s;
    // The footplate top is 0.4 m wide, centred under the seat, with its upper edge 5 cm above the
    // column's end.
    const QRectF footTop(base.x() - 0.2 * s, footY - 0.05 * s, 0.4 * s, 0.07 * s);
    p.setBrush(QColor(150, 150, 158));
    p.drawRoundedRect(footTop, 1.5, 1.5);
    p.setBrush(QColor(70, 70, 78));
    // A 4 cm dark strip under the footplate top forms its front edge.
    p.drawRect(QRectF(footTop.left(), footTop.bottom(), footTop.width(), 0.04 * s));

    // Backrest, seat, arms.
    const QRectF back(base.x() - 0.22 * s, base.y() - 0.56 * s, 0.44 * s, 0.54 * s);
    // The backrest is drawn before the seat so the seat overlaps its bottom; the back ends 2 cm
    // above the seat level.
    p.setPen(QPen(QColor(15, 15, 25), 1.0));
    p.setBrush(Vertical(back.top(), back.bottom(), QColor(70, 75, 110), QColor(35, 38, 60)));
    p.drawRoundedRect(back, 0.08 * s, 0.08 * s);
    p.setPen(QPen(QColor(90, 95, 135), 1.0));
    p.drawLine(QPointF(back.center().x(), back.top() + 4),
               QPointF(back.center().x(), back.bottom() - 3));
    const QRectF seat(base.x() - 0.26 * s, base.y() - 0.06 * s, 0.52 * s, 0.13 * s);
    p.setPen(QPen(QColor(15, 15, 25), 1.0));
    p.setBrush(Vertical(seat.top(), seat.bottom(), QColor(85, 90, 130), QColor(30, 32, 52)));
    p.drawRoundedRect(seat, 0.04 * s, 0.04 * s);
    // The arms sit at ±0.26 m, the seat's edges, each 8 cm wide and rising 0.26 m above the seat,
    // with a slightly wider pad on top.
    for (double side : {-1.0, 1.0}) {
        const QRectF arm(base.x() + side * 0.26 * s - 0.04 * s, base.y() - 0.26 * s, 0.08 * s,
                         0.22 * s);
        p.setBrush(QColor(60, 60, 68));
        p.drawRoundedRect(arm, 1.5, 1.5);
        p.setBrush(QColor(40, 40, 48));
        p.drawRoundedRect(
            QRectF(arm.left() - 0.02 * s, arm.top() - 0.03 * s, arm.width() + 0.04 * s, 0.05 * s),
            1.5, 1.5);
    }
}

// ---------------------------------------------------------------------------
// Sliding door: a hall with a wide opening to a garden and a door panel
// hung from a track with its motor above the opening.

struct DoorScene {
    // The opening is 1.7 m wide (x -1.25..0.45) and 2.1 m high in the back wall at z 5.
    static constexpr double wallZ = 5.0;
    static constexpr double side = 2.6;
    static constexpr double openLeft = -1.25, openRight = 0.45, openTop = 2.1;
    static constexpr double panelWidth = 1.8;
    // When closed, the 1.8 m panel spans -1.3..0.5 and overlaps each side of the opening by 5 cm.
    // When open it spans 0.47..2.27, on the wall to the right of the opening.
    static constexpr double closedLeft = openLeft - 0.05;
    static constexpr double openedLeft = openRight + 0.02;
    // The panel hangs 8 cm in front of the wall.
    static constexpr double panelZ = wallZ - 0.08;
};

// Values in member order: focal, centreX, horizon, eyeX, eyeY; the eye is centred at 1.45 m.
const Camera kDoorCamera{235.0, 160.0, 92.0, 0.0, 1.45};

QImage DoorHall()
{
    const Camera& cam = kDoorCamera;
    using D = DoorScene;
    QImage image = NewFrame();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double top = 3.6, near = 1.2, z = D::wallZ;

    // The garden beyond the opening.
    const QPolygonF opening = Quad(cam, {{D::openLeft, 0, z},
                                         {D::openRight, 0, z},
                                         {D::openRight, D::openTop, z},
                                         {D::openLeft, D::openTop, z}});
    // The opening faces the camera at one depth, so its projection is a rectangle and the bounding
    // rect equals it. The wall drawn later has this hole cut out, so the garden shows only through
    // the opening.
    const QRectF view = opening.boundingRect();
    p.fillRect(view,
               Vertical(view.top(), view.bottom(), QColor(90, 150, 230), QColor(200, 228, 250)));
    // The garden's ground line is the row of a point 0.55 m high at 12 m.
    const double groundY = cam(0, 0.55, 12.0).y();
    p.fillRect(QRectF(view.left(), groundY, view.width(), view.bottom() - groundY),
               Vertical(groundY, view.bottom(), QColor(120, 180, 80), QColor(70, 140, 50)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 190, 160));
    // A path widening from 6 px at the ground line to 44 px at the opening's bottom.
    p.drawPolygon(QPolygonF({{view.center().x() - 3, groundY},
                             {view.center().x() + 3, groundY},
                             {view.center().x() + 22, view.bottom()},
                             {view.center().x() - 22, view.bottom()}}));
    p.setBrush(QColor(110, 80, 50));
    // Trunk and crown at fixed pixel offsets from the opening's left edge.
    p.drawRect(QRectF(view.left() + 17, groundY - 22, 4, 24));
    Ball(p, {view.left() + 19, groundY - 30}, 14, QColor(120, 200, 90), QColor(50, 140, 50),
         QColor(20, 80, 25));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(view.right() - 20, view.top() + 14), 11, 5);
    p.drawEllipse(QPointF(view.right() - 30, view.top() + 16), 9, 4);

    // Walls with the opening cut out, floor tiles, skirting.
    QPainterPath wall;
    // The wall is filled as the wall rectangle minus the opening, so the garden stays visible.
    wall.addPolygon(
        Quad(cam, {{-D::side, 0, z}, {D::side, 0, z}, {D::side, top, z}, {-D::side, top, z}}));
    QPainterPath hole;
    hole.addPolygon(opening);
    p.setPen(Qt::NoPen);
    // Shaded from the image's top row to the row where the wall meets the floor.
    p.setBrush(Vertical(0, cam(0, 0, z).y(), QColor(214, 226, 236), QColor(188, 204, 218)));
    p.drawPath(wall.subtracted(hole));
    {
        QLinearGradient left(cam(-D::side, 2, near), cam(-D::side, 2, z));
        left.setColorAt(0.0, QColor(160, 178, 196));
        left.setColorAt(1.0, QColor(196, 210, 224));
        Fill(
            p,
            Quad(
                cam,
                {{-D::side, 0, z}, {-D::side, top, z}, {-D::side, top, near}, {-D::side, 0, near}}),
            left);
        QLinearGradient right(cam(D::side, 2, near), cam(D::side, 2, z));
        right.setColorAt(0.0, QColor(150, 168, 186));
        right.setColorAt(1.0, QColor(184, 198, 214));
        Fill(p,
             Quad(cam,
                  {{D::side, 0, z}, {D::side, top, z}, {D::side, top, near}, {D::side, 0, near}}),
             right);
    }
    // Floor tiles 0.4 m wide by 0.3 m deep, laid from the wall forward and from the left wall to
    // the right.
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 14; ++col) {
            const double z0 = z - row * 0.3, z1 = z0 - 0.3, x0 = -D::side + col * 0.4,
                         x1 = x0 + 0.4;
            // Rows whose near edge would be closer than 0.9 m are skipped. Row r has its near edge
            // at 5 - 0.3 (r + 1), so rows 0..12 are drawn (the last down to 1.1 m) and rows 13..15
            // are not.
            if (z1 < 0.9) continue;
            // Alternating light and dark by row and column parity.
            Fill(p, Quad(cam, {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}}),
                 (row + col) % 2 ? QColor(220, 214, 200) : QColor(150, 140, 125));
        }
    // Skirting on the wall at both sides of the opening, not across it.
    Fill(p,
         Quad(cam,
              {{-D::side, 0, z}, {D::openLeft, 0, z}, {D::openLeft, 0.1, z}, {-D::side, 0.1, z}}),
         QColor(245, 245, 245), QColor(150, 150, 150));
    Fill(p,
         Quad(cam,
              {{D::openRight, 0, z}, {D::side, 0, z}, {D::side, 0.1, z}, {D::openRight, 0.1, z}}),
         QColor(245, 245, 245), QColor(150, 150, 150));
    // Door frame around the opening.
    p.setPen(QPen(QColor(240, 240, 240), 3.0));
    p.setBrush(Qt::NoBrush);
    // An open polyline: the two jambs and the lintel, with nothing across the floor.
    p.drawPolyline(QPolygonF({cam(D::openLeft, 0, z), cam(D::openLeft, D::openTop, z),
                              cam(D::openRight, D::openTop, z), cam(D::openRight, 0, z)}));
    // Mat in front of the opening.
    Fill(p,
         Quad(cam, {{-0.9, 0.005, 4.6}, {0.1, 0.005, 4.6}, {0.1, 0.005, 3.8}, {-0.9, 0.005, 3.8}}),
         QColor(140, 40, 40), QColor(90, 20, 20));

    // Track over the whole travel, motor box, end switches.
    const QPolygonF track =
        Quad(cam, {{D::closedLeft - 0.05, D::openTop + 0.08, D::panelZ},
                   {D::openedLeft + D::panelWidth + 0.05, D::openTop + 0.08, D::panelZ},
                   {D::openedLeft + D::panelWidth + 0.05, D::openTop + 0.2, D::panelZ},
                   {D::closedLeft - 0.05, D::openTop + 0.2, D::panelZ}});
    // The track covers the panel's full travel plus 5 cm at each end, between 0.08 and 0.2 m above
    // the opening's top.
    Fill(p, track,
         Vertical(track.boundingRect().top(), track.boundingRect().bottom(), QColor(225, 228, 235),
                  QColor(150, 155, 165)),
         QColor(90, 90, 100));
    // The motor box sits above the track, from 0.22 to 0.55 m over the opening and from x -0.2 to
    // 0.4.
    const QPolygonF motor = Quad(cam, {{-0.2, D::openTop + 0.22, D::panelZ},
                                       {0.4, D::openTop + 0.22, D::panelZ},
                                       {0.4, D::openTop + 0.55, D::panelZ},
                                       {-0.2, D::openTop + 0.55, D::panelZ}});
    Fill(p, motor,
         Vertical(motor.boundingRect().top(), motor.boundingRect().bottom(), QColor(90, 95, 105),
                  QColor(50, 52, 60)),
         QColor(30, 30, 35));
    p.setPen(QColor(230, 230, 230));
    p.setFont(SansFont(9, true));
    CentredText(p, motor.boundingRect().center(), "M");
    // End switches sit 10 cm beyond each end of the panel's travel, at the track's mid height.
    for (double x : {D::closedLeft - 0.1, D::openedLeft + D::panelWidth + 0.1}) {
        const QPointF at = cam(x, D::openTop + 0.14, D::panelZ);
        p.setPen(QPen(QColor(30, 30, 30), 1.0));
        p.setBrush(QColor(200, 40, 40));
        p.drawRoundedRect(QRectF(at.x() - 2.5, at.y() - 4, 5, 8), 1, 1);
    }
    // The call box is on the wall left of the opening.
    WallBox(p, cam(-1.9, 1.2, z - 0.01), cam.Scale(z));
    return image;
}

void DoorPanel(QPainter& p, double left)
{
    const Camera& cam = kDoorCamera;
    using D = DoorScene;
    // The panel's top is 6 cm above the opening, so it covers the lintel edge; its bottom is 1 cm
    // above the floor.
    const double z = D::panelZ, right = left + D::panelWidth, top = D::openTop + 0.06;
    // Shadow on the wall and floor beside the panel.
    Fill(p,
         Quad(cam, {{left + 0.06, 0, D::wallZ - 0.01},
                    {right + 0.1, 0, D::wallZ - 0.01},
                    {right + 0.1, top - 0.05, D::wallZ - 0.01},
                    {left + 0.06, top - 0.05, D::wallZ - 0.01}}),
         QColor(0, 0, 0, 40));
    // Drawn after the shadow, which is offset toward the right and sits on the wall just behind
    // the panel.
    const QPolygonF panel =
        Quad(cam, {{left, 0.01, z}, {right, 0.01, z}, {right, top, z}, {left, top, z}});
    // The grain shades from left to right across the panel's screen bounding box.
    QLinearGradient wood(panel.boundingRect().topLeft(), panel.boundingRect().topRight());
    wood.setColorAt(0.0, QColor(176, 118, 66));
    wood.setColorAt(1.0, QColor(140, 88, 46));
    Fill(p, panel, wood, QColor(70, 42, 20));
    // Vertical boards and two inset panels.
    p.setPen(QPen(QColor(110, 68, 34, 160), 0.8));
    // Board joints every 15 cm, the last one still left of the right edge.
    for (double x = left + 0.15; x < right; x += 0.15)
        p.drawLine(cam(x, 0.05, z), cam(x, top - 0.05, z));
    // Two inset frames, 0.25..0.95 and 1.15..1.95 m high, 20 cm in from each side. They have a
    // fully transparent fill, so only their outlines show.
    for (const auto& [y0, y1] : {std::pair{0.25, 0.95}, std::pair{1.15, 1.95}}) {
        const QPolygonF inset = Quad(
            cam,
            {{left + 0.2, y0, z}, {right - 0.2, y0, z}, {right - 0.2, y1, z}, {left + 0.2, y1, z}});
        Fill(p, inset, QColor(0, 0, 0, 0), QColor(90, 55, 25));
        p.setPen(QPen(QColor(210, 160, 110), 1.0));
        // Corners 0 and 1 are the inset's lower edge (y0), so the light line runs 1 px under it.
        p.drawLine(inset[0] + QPointF(0, 1), inset[1] + QPointF(0, 1));
    }
    // Handle and hangers.
    p.setPen(QPen(QColor(60, 60, 60), 1.0));
    p.setBrush(QColor(220, 220, 225));
    // The handle runs from 0.85 to 1.35 m near the left edge, 3 cm in front of the panel; h1 is
    // the upper end, so the rectangle spans h1.y down to h0.y.
    const QPointF h0 = cam(left + 0.12, 0.85, z - 0.03), h1 = cam(left + 0.12, 1.35, z - 0.03);
    p.drawRoundedRect(QRectF(h0.x() - 1.5, h1.y(), 3, h0.y() - h1.y()), 1.5, 1.5);
    p.setBrush(QColor(80, 80, 90));
    // Hangers 25 cm in from each end at the track's height.
    for (double x : {left + 0.25, right - 0.25}) {
        const QPointF at = cam(x, D::openTop + 0.11, z);
        p.drawEllipse(at, 2.2, 2.2);
    }
}

// ---------------------------------------------------------------------------
// Car-park barrier: a road into a car park, the barrier's cabinet on the
// left, its striped arm pivoting on top of it.

const Camera kRoadCamera{230.0, 160.0, 92.0, 0.2, 1.5};

QImage CarParkEntrance()
{
    const Camera& cam = kRoadCamera;
    QImage image = NewFrame();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The sky gradient ends at the horizon row, and the rest of the frame keeps its last colour
    // until the ground covers it.
    p.fillRect(QRectF(0, 0, kFrameWidth, kFrameHeight),
               Vertical(0, cam.horizon, QColor(70, 130, 220), QColor(190, 220, 245)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 210));
    // Each cloud is an ellipse `w` wide and 0.35 * w high, at a fixed pixel position.
    for (const auto& [x, y, w] : {std::tuple{40.0, 22.0, 26.0}, std::tuple{60.0, 18.0, 20.0},
                                  std::tuple{240.0, 30.0, 30.0}, std::tuple{262.0, 26.0, 18.0}})
        p.drawEllipse(QPointF(x, y), w, w * 0.35);

    // Car-park building across the back.
    const double bz = 14.0;
    // The building is 18 m wide and 5.5 m tall, 14 m away.
    const QPolygonF building = Quad(cam, {{-9, 0, bz}, {9, 0, bz}, {9, 5.5, bz}, {-9, 5.5, bz}});
    Fill(p, building,
         Vertical(building.boundingRect().top(), building.boundingRect().bottom(),
                  QColor(205, 190, 170), QColor(175, 160, 140)));
    // Two dark open floors, 1.2 m tall, from 0.9 m and from 3.3 m, with pillars every 2 m.
    for (int level = 0; level < 2; ++level) {
        const double y0 = 0.9 + level * 2.4, y1 = y0 + 1.2;
        // The gradient starts at the opening's top row (y1), so it is darker at the top.
        Fill(p, Quad(cam, {{-9, y0, bz}, {9, y0, bz}, {9, y1, bz}, {-9, y1, bz}}),
             Vertical(cam(0, y1, bz).y(), cam(0, y0, bz).y(), QColor(40, 45, 55),
                      QColor(70, 75, 85)));
        p.setPen(QPen(QColor(175, 160, 140), 2.0));
        for (double x = -8; x <= 8; x += 2) p.drawLine(cam(x, y0, bz), cam(x, y1, bz));
        p.setPen(Qt::NoPen);
    }
    // The blue parking sign.
    const QPointF sign = cam(3.2, 4.6, bz - 0.1);
    // A 0.9 m sign at the building's depth; the letter's font size is derived from the sign's
    // pixel size.
    const double signSize = 0.9 * cam.Scale(bz);
    p.setPen(QPen(QColor(255, 255, 255), 1.2));
    p.setBrush(QColor(20, 80, 190));
    p.drawRoundedRect(QRectF(sign.x() - signSize / 2, sign.y() - signSize / 2, signSize, signSize),
                      2, 2);
    p.setPen(Qt::white);
    p.setFont(SansFont(int(signSize * 0.8), true));
    CentredText(p, sign, "P");

    // Ground: pavement, road with markings, kerbs.
    p.fillRect(QRectF(0, cam(0, 0, bz).y(), kFrameWidth, kFrameHeight), QColor(170, 170, 165));
    // The road runs from x -1.6 to 2.6, from the building at 14 m up to 1.6 m from the eye.
    const QPolygonF road = Quad(cam, {{-1.6, 0, bz}, {2.6, 0, bz}, {2.6, 0, 1.6}, {-1.6, 0, 1.6}});
    Fill(p, road,
         Vertical(road.boundingRect().top(), road.boundingRect().bottom(), QColor(95, 95, 100),
                  QColor(60, 60, 66)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 240, 240));
    // Centre dashes 1.1 m long at a 2.2 m pitch, from 2 m up to the building.
    for (double z = 2.0; z < bz; z += 2.2)
        p.drawPolygon(Quad(
            cam,
            {{0.45, 0.001, z}, {0.55, 0.001, z}, {0.55, 0.001, z + 1.1}, {0.45, 0.001, z + 1.1}}));
    // Stop line under the barrier.
    p.setBrush(QColor(245, 245, 245));
    // The stop line crosses the whole road width and is 15 cm deep.
    p.drawPolygon(Quad(
        cam, {{-1.6, 0.001, 4.45}, {2.6, 0.001, 4.45}, {2.6, 0.001, 4.6}, {-1.6, 0.001, 4.6}}));
    // On each road edge, a kerb face 0.12 m tall, then a 0.25 m top strip toward the pavement
    // side.
    for (double x : {-1.6, 2.6}) {
        const double out = x < 0 ? -0.25 : 0.25;
        Fill(p, Quad(cam, {{x, 0, bz}, {x, 0, 1.6}, {x, 0.12, 1.6}, {x, 0.12, bz}}),
             QColor(120, 120, 118));
        Fill(p,
             Quad(cam, {{x, 0.12, bz}, {x, 0.12, 1.6}, {x + out, 0.12, 1.6}, {x + out, 0.12, bz}}),
             QColor(215, 215, 210));
    }
    // Rest post on the far side, where the lowered arm lies.
    const QPointF restFoot = cam(2.85, 0.12, 4.2), restTop = cam(2.85, 0.95, 4.2);
    // The rest post stands beyond the right kerb at x 2.85, from the kerb top to 0.95 m, with a V
    // at its top to hold the arm.
    p.setPen(QPen(QColor(40, 40, 40), 1.0));
    p.setBrush(QColor(235, 190, 30));
    p.drawRect(QRectF(restTop.x() - 2, restTop.y(), 4, restFoot.y() - restTop.y()));
    p.drawLine(restTop + QPointF(-4, -4), restTop);
    p.drawLine(restTop + QPointF(4, -4), restTop);
    return image;
}

struct BarrierGeometry {
    // -2.0 + 4.85 = 2.85, the rest post's x, so the lowered arm reaches the post.
    static constexpr double pivotX = -2.0, pivotY = 1.05, z = 4.2;
    static constexpr double armLength = 4.85;  // reaches the rest post
};

void Cabinet(QPainter& p)
{
    const Camera& cam = kRoadCamera;
    using B = BarrierGeometry;
    // Pixels per metre at the barrier's depth; the cabinet is 0.4 m wide and 1 m tall, standing on
    // the kerb top (0.12 m) below the pivot.
    const double s = cam.Scale(B::z);
    const QPointF foot = cam(B::pivotX, 0.12, B::z);
    const QRectF front(foot.x() - 0.2 * s, foot.y() - 1.0 * s, 0.4 * s, 1.0 * s);
    // Side face, then the front.
    p.setPen(QPen(QColor(40, 40, 40), 1.0));
    p.setBrush(QColor(200, 160, 20));
    // The side and top faces are the front edges shifted 5 px right and 3 px up, a fixed pixel
    // depth.
    p.drawPolygon(QPolygonF({front.topRight(), front.topRight() + QPointF(5, -3),
                             front.bottomRight() + QPointF(5, -3), front.bottomRight()}));
    p.setBrush(Vertical(front.top(), front.bottom(), QColor(255, 215, 60), QColor(220, 170, 20)));
    p.drawRoundedRect(front, 2, 2);
    p.setBrush(QColor(245, 200, 40));
    p.drawPolygon(QPolygonF({front.topLeft(), front.topLeft() + QPointF(5, -3),
                             front.topRight() + QPointF(5, -3), front.topRight()}));
    // Door seam and a small window with a light.
    p.setPen(QPen(QColor(150, 110, 10), 1.0));
    // The door seam is inset 4 px at the sides, 10 px at the top and 6 px at the bottom.
    p.drawRect(front.adjusted(4, 10, -4, -6));
    Ball(p, {front.center().x(), front.top() + 6}, 2.5, QColor(255, 220, 220), QColor(230, 30, 30),
         QColor(120, 0, 0));
}

void BarrierArm(QPainter& p, double degreesUp)
{
    const Camera& cam = kRoadCamera;
    using B = BarrierGeometry;
    const double s = cam.Scale(B::z);
    // The pivot is projected 0.25 m in front of the cabinet, while lengths use the scale at the
    // cabinet's depth.
    const QPointF pivot = cam(B::pivotX, B::pivotY, B::z - 0.25);
    p.save();
    p.translate(pivot);
    // With screen y pointing down, Qt's positive angles turn clockwise, so the negative angle
    // raises the arm's free end. At 0 degrees the arm lies level toward the rest post along +x.
    p.rotate(-degreesUp);
    const double length = B::armLength * s, thickness = 0.12 * s;
    // Counterweight behind the pivot.
    p.setPen(QPen(QColor(30, 30, 30), 1.0));
    p.setBrush(QColor(70, 70, 78));
    // The counterweight runs from 0.42 to 0.06 m behind the pivot and is 1.8 times the arm's
    // thickness.
    p.drawRoundedRect(QRectF(-0.42 * s, -thickness * 0.9, 0.36 * s, thickness * 1.8), 2, 2);
    // Striped arm.
    const QRectF arm(0, -thickness / 2, length, thickness);
    p.setBrush(QColor(250, 250, 250));
    p.drawRoundedRect(arm, thickness / 2, thickness / 2);
    // Stripes are clipped to the arm shrunk by half a pixel, intersected with the frame clip that
    // Strip set.
    p.setClipRect(arm.adjusted(0.5, 0.5, -0.5, -0.5), Qt::IntersectClip);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 20, 30));
    const double stripe = 0.38 * s;
    // Slanted red stripes 0.38 m wide at a 0.76 m pitch, starting half a stripe in. They are drawn
    // twice the arm's height and leaning 3 px, and the clip trims them to the arm.
    for (double x = stripe * 0.5; x < length; x += 2 * stripe)
        p.drawPolygon(QPolygonF({{x, -thickness},
                                 {x + stripe, -thickness},
                                 {x + stripe - 3, thickness},
                                 {x - 3, thickness}}));
    // A translucent white band over the upper 30% of the arm.
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawRect(QRectF(0, -thickness / 2, length, thickness * 0.3));
    // Clipping is switched off for the hub; restore() afterwards brings back the painter state
    // saved on entry.
    p.setClipping(false);
    // Pivot hub.
    p.setPen(QPen(QColor(30, 30, 30), 1.0));
    Ball(p, {0, 0}, thickness * 0.75, QColor(240, 240, 240), QColor(150, 150, 160),
         QColor(60, 60, 70));
    p.restore();
}

}  // namespace

QImage DrawStairLiftStrip(int frames)
{
    // The background is rendered once and copied into every frame.
    const QImage hall = StairHall();
    // The chair's rail position: at the head of the stairs in frame 1, at
    // their foot in the last frame.
    const double top = Stairs::x0 + Stairs::steps * Stairs::run - 0.05, bottom = Stairs::x0 + 0.05;
    // `frames` must be 2 or more, since k is divided by frames - 1. The chair moves from x 0.75
    // (head) to -1.85 (foot). With 5 frames, frame 2 puts it at 0.75 - 2.6 * 2 / 4 = -0.55.
    return Strip(frames, hall, [&](QPainter& p, int k) {
        StairChair(p, top + (bottom - top) * k / (frames - 1));
    });
}

QImage DrawDoorStrip(int frames)
{
    const QImage hall = DoorHall();
    return Strip(frames, hall, [&](QPainter& p, int k) {
        // The panel's left edge moves from openedLeft 0.47 in frame 0 to closedLeft -1.3 in the
        // last. With 3 frames, the middle one is at 0.47 - 1.77 / 2 = -0.415.
        DoorPanel(p, DoorScene::openedLeft +
                         (DoorScene::closedLeft - DoorScene::openedLeft) * k / (frames - 1));
    });
}

QImage DrawBarrierStrip(int frames)
{
    const QImage entrance = CarParkEntrance();
    return Strip(frames, entrance, [&](QPainter& p, int k) {
        // The arm goes from 88 degrees in frame 0 down to level in the last; with 5 frames, frame
        // 1 is 88 * 3 / 4 = 66 degrees.
        BarrierArm(p, 88.0 * (frames - 1 - k) / (frames - 1));
        // The cabinet is painted after the arm, so its front covers whatever part of the arm and
        // counterweight lies over it.
        Cabinet(p);
    });
}
