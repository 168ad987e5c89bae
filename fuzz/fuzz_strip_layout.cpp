// Stop names come from fare data files: any bytes at all may reach the strip's cell cutting,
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

    // The cells hold the name's characters in order, all of them unless the name is cut.
    const QString joined = plan.texts.join(QString());
    if (plan.cells != plan.texts.size() || plan.cells > kMaxCells || !name.startsWith(joined)
        || (plan.cells < kMaxCells && joined != name))
        std::abort();
    if (plan.layout.scrolls != (plan.cells >= 7)
        || plan.layout.stripHeight != (plan.layout.scrolls ? 32 * plan.cells : kViewportHeight))
        std::abort();

    QImage canvas(16, 16, QImage::Format_RGB32);
    // Drawing every cell of a huge name adds nothing; the first cells cover the glyph paths.
    for (qsizetype i = 0; i < qMin<qsizetype>(plan.texts.size(), 64); ++i) {
        canvas.fill(Qt::white);
        for (const GlyphPiece &piece : cellPieces(plan.texts.at(i), mode)) {
            if (piece.boxLeft < 0 || piece.boxLeft + piece.boxWidth > 16)
                std::abort();
            const GlyphRule &rule = piece.rule;
            DotFont::shared().draw(canvas, rule.text, faceFor(mode, rule.text), mode & 1,
                                   piece.boxLeft + rule.dx, rule.dy);
        }
    }
    return 0;
}
