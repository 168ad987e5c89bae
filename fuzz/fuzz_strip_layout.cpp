// Stop names come from fare data files: any bytes at all may reach the strip's slicing,
// layout, glyph rules and glyph drawing.
#include "controls/ChimeiLayout.h"
#include "controls/DotFont.h"
#include "platform/Cp932.h"

#include <QImage>

#include <cstdint>
#include <cstdlib>

using namespace ChimeiLayout;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qint16 mode = qint16(int8_t(data[0]));
    const QString name = Cp932::decode(QByteArray(reinterpret_cast<const char *>(data + 1),
                                                  qsizetype(size - 1)));
    const ChimeiPlan plan = planChimei(name, mode);

    if (plan.cells != qMin(plan.bytes / 2, kMaxCells) || plan.slices.size() > kMaxCells + 1
        || plan.slices.size() < plan.cells)
        std::abort();
    if (plan.layout.scrolls != (plan.cells >= 7)
        || plan.layout.stripHeight != (plan.layout.scrolls ? 32 * plan.cells : kViewportHeight))
        std::abort();

    QImage canvas(16, 16, QImage::Format_RGB32);
    // Drawing every slice of a huge name adds nothing; the first cells cover the glyph paths.
    for (qsizetype i = 0; i < qMin<qsizetype>(plan.slices.size(), 64); ++i) {
        const GlyphRule rule = glyphRule(plan.slices.at(i), mode);
        canvas.fill(Qt::white);
        DotFont::shared().draw(canvas, rule.text, faceFor(mode, rule.text), mode & 1, rule.dx,
                               rule.dy);
    }
    return 0;
}
