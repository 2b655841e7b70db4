/*
 * Reduces a picture to a small palette and maps its pixels onto that palette. BuildPalette counts
 * each distinct opaque colour and puts the required colours first. It then either appends every
 * other colour or runs a median cut over them. A box is an index range into one shared colour
 * list; each split re-sorts only that range in place, so the ranges stay disjoint and cover the
 * list. Measure, MeanColour and Distance all use the same 3:4:2 red, green and blue weights.
 */
#include "palette.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace {

// One distinct colour and the number of pixels that have it.
struct ColourCount {
    QRgb colour;
    std::uint64_t count;
};

// Axis 0 is red, 1 is green, and any other value is blue.
int Channel(QRgb c, int axis) { return axis == 0 ? qRed(c) : axis == 1 ? qGreen(c) : qBlue(c); }

// One box of the median cut: a range of the shared colour list.
struct Box {
    std::size_t begin, end;
    std::uint64_t population = 0;
    int longestAxis = 0;
    int longestRange = 0;
};

// Sums the range's pixel count and takes each channel's weighted span; ties keep the lower axis.
// Example: red spanning 0..100 scores 300, green spanning 0..80 scores 320, so green is chosen.
void Measure(Box& box, const std::vector<ColourCount>& colours)
{
    std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
    box.population = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
        box.population += colours[i].count;
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], Channel(colours[i].colour, a));
            hi[a] = std::max(hi[a], Channel(colours[i].colour, a));
        }
    }
    // Green counts most to the eye, blue least.
    const std::array<int, 3> weight{3, 4, 2};
    // Starting at -1 means a span of zero still picks axis 0.
    box.longestRange = -1;
    for (int a = 0; a < 3; ++a) {
        const int range = (hi[a] - lo[a]) * weight[a];
        if (range > box.longestRange) {
            box.longestRange = range;
            box.longestAxis = a;
        }
    }
}

// Population-weighted average of each channel, rounded to the nearest value by adding half the
// population. Example: a sum of 5 over 2 pixels gives (5+1)/2 = 3. Boxes are never empty and every
// count is at least 1, so the divisor is never zero.
QRgb MeanColour(const Box& box, const std::vector<ColourCount>& colours)
{
    std::array<std::uint64_t, 3> sum{0, 0, 0};
    for (std::size_t i = box.begin; i < box.end; ++i)
        for (int a = 0; a < 3; ++a)
            sum[a] += std::uint64_t(Channel(colours[i].colour, a)) * colours[i].count;
    const auto mean = [&](int a) { return int((sum[a] + box.population / 2) / box.population); };
    return qRgb(mean(0), mean(1), mean(2));
}

// Squared distance with the same weights that Measure uses to choose an axis.
int Distance(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

}  // namespace

QList<QRgb> BuildPalette(const QImage& image, int maxColours, const QList<QRgb>& required)
{
    // RGB32 lets each scanline be read as QRgb; setting the alpha byte makes colours that differ
    // only in alpha count as one.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::unordered_map<QRgb, std::uint64_t> histogram;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) ++histogram[line[x] | 0xff000000u];
    }

    QList<QRgb> palette;
    // Required colours are made opaque too, so histogram colours equal to them are left out of the
    // cut.
    for (QRgb c : required) palette.append(c | 0xff000000u);
    std::vector<ColourCount> colours;
    for (const auto& [colour, count] : histogram)
        if (!palette.contains(colour)) colours.push_back({colour, count});
    // Sorting by value makes the result independent of the hash map's iteration order.
    std::sort(colours.begin(), colours.end(),
              [](const ColourCount& a, const ColourCount& b) { return a.colour < b.colour; });

    const int freeSlots = maxColours - int(palette.size());
    // Required colours are never dropped, even when they alone exceed maxColours.
    if (freeSlots <= 0 || colours.empty()) return palette;
    if (int(colours.size()) <= freeSlots) {
        for (const auto& c : colours) palette.append(c.colour);
        return palette;
    }

    std::vector<Box> boxes{{0, colours.size()}};
    Measure(boxes.front(), colours);
    while (int(boxes.size()) < freeSlots) {
        // Split the box whose spread, weighted by how many pixels it holds, is largest.
        auto it = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            const auto score = [](const Box& x) {
                return x.end - x.begin < 2 ? 0.0 : double(x.longestRange) * double(x.population);
            };
            return score(a) < score(b);
        });
        // Two distinct colours always differ in some channel and have a population of at least 2,
        // so only one-colour boxes score 0. If the best box has one colour, no box can be split.
        if (it->end - it->begin < 2) break;
        Box box = *it;
        const int axis = box.longestAxis;
        std::sort(colours.begin() + long(box.begin), colours.begin() + long(box.end),
                  [axis](const ColourCount& a, const ColourCount& b) {
                      return Channel(a.colour, axis) < Channel(b.colour, axis);
                  });
        std::uint64_t half = 0;
        // Walks the sorted range until the running count reaches half the population. The loop
        // stops one before the end, so both halves keep at least one colour. Example: counts 1,1,6
        // never reach 4 and give cut = begin+2.
        std::size_t cut = box.begin + 1;
        for (std::size_t i = box.begin; i < box.end - 1; ++i) {
            half += colours[i].count;
            cut = i + 1;
            if (half * 2 >= box.population) break;
        }
        Box low{box.begin, cut}, high{cut, box.end};
        Measure(low, colours);
        Measure(high, colours);
        *it = low;
        boxes.push_back(high);
    }
    // The box means follow the required colours, in box order.
    for (const Box& box : boxes) palette.append(MeanColour(box, colours));
    return palette;
}

IndexedImage Quantise(const QImage& image, const QList<QRgb>& palette)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    IndexedImage out;
    out.width = rgb.width();
    out.height = rgb.height();
    out.palette = palette;
    out.indices.resize(std::size_t(out.width) * out.height);
    // Caches the answer per distinct colour, so the palette is searched once per colour.
    std::unordered_map<QRgb, std::uint8_t> nearest;
    for (int y = 0; y < out.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < out.width; ++x) {
            const QRgb c = line[x] | 0xff000000u;
            auto found = nearest.find(c);
            if (found == nearest.end()) {
                int best = 0;
                for (int i = 1; i < palette.size(); ++i)
                    if (Distance(c, palette[i]) < Distance(c, palette[best])) best = i;
                found = nearest.emplace(c, std::uint8_t(best)).first;
            }
            out.indices[std::size_t(y) * out.width + x] = found->second;
        }
    }
    return out;
}
