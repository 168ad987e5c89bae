#include "controls/DotFont.h"

#include "controls/FaceFile.h"
#include "platform/Cp932.h"
#include "platform/Host.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>

namespace {

// Rows above the baseline in a 16-dot em; the two rows below it hold descenders.
constexpr int kBaseline = 14;
constexpr int kEm = 16;
constexpr QRgb kBlack = 0xFF000000;

constexpr const char *kBitmapDir = "/usr/share/fonts/X11/misc/";

} // namespace

DotFontFiles DotFontFiles::system()
{
    const QString dir = QString::fromLatin1(kBitmapDir);
    DotFontFiles f;
    f.gothic = dir + QStringLiteral("shnmk16.pcf.gz");
    f.gothicBold = dir + QStringLiteral("shnmk16b.pcf.gz");
    // Shinonome's 16-dot Mincho draws most kanji and every full-width letter and digit
    // with its Gothic glyphs; the JIS X 0208 Mincho of xfonts-intl-japanese is Mincho
    // throughout. It has no bold file: bold Mincho is thickened.
    f.mincho = dir + QStringLiteral("j90-16.pcf.gz");
    f.halfWidth = dir + QStringLiteral("shnm8x16r.pcf.gz");
    f.halfWidthBold = dir + QStringLiteral("shnm8x16rb.pcf.gz");
    f.outlineGothic = QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");
    f.outlineMincho = QStringLiteral("/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf");
    return f;
}

struct DotFont::Faces
{
    FT_Library library = nullptr;
    std::array<FT_Face, SlotCount> face{};
    // The bitmap faces' bytes, which their FT_Face reads from for as long as it lives.
    std::array<QByteArray, SlotCount> memory;

    ~Faces()
    {
        for (FT_Face f : face) {
            if (f)
                FT_Done_Face(f);
        }
        if (library)
            FT_Done_FreeType(library);
    }
};

DotFont::DotFont(const DotFontFiles &files) : m_faces(std::make_unique<Faces>())
{
    const std::array<QString, SlotCount> paths{files.gothic,    files.gothicBold,
                                               files.mincho,    files.minchoBold,
                                               files.halfWidth, files.halfWidthBold,
                                               files.outlineGothic, files.outlineMincho};
    if (FT_Init_FreeType(&m_faces->library) != 0) {
        m_faces->library = nullptr;
        for (const QString &p : paths)
            m_missing.append(p);
        return;
    }
    for (int s = 0; s < SlotCount; ++s) {
        const QString &path = paths[size_t(s)];
        if (path.isEmpty())
            continue; // a face the files do not offer (a bold one is then thickened)
        FT_Face face = nullptr;
        const bool outline = s == OutlineGothic || s == OutlineMincho;
        const bool present = QFile::exists(path);
        bool ok = false;
        if (present && outline) {
            // Outline files are plain and large: FreeType maps them itself.
            ok = FT_New_Face(m_faces->library, QFile::encodeName(path).constData(), 0, &face) == 0
                 && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0
                 && FT_Set_Pixel_Sizes(face, 0, kEm) == 0;
        } else if (present) {
            QByteArray &bytes = m_faces->memory[size_t(s)];
            bytes = FaceFile::read(path);
            // The bitmap faces carry one strike and one charmap in their own encoding: the
            // code is the JIS word (or the JIS X 0201 byte) itself.
            ok = !bytes.isEmpty()
                 && FT_New_Memory_Face(m_faces->library,
                                       reinterpret_cast<const FT_Byte *>(bytes.constData()),
                                       FT_Long(bytes.size()), 0, &face) == 0
                 && face->num_fixed_sizes > 0 && face->num_charmaps > 0
                 && FT_Set_Charmap(face, face->charmaps[0]) == 0 && FT_Select_Size(face, 0) == 0;
        }
        if (!ok) {
            if (face)
                FT_Done_Face(face);
            face = nullptr;
            m_missing.append(path);
        }
        m_faces->face[size_t(s)] = face;
    }
}

DotFont::~DotFont() = default;

DotFont &DotFont::shared()
{
    static DotFont font(DotFontFiles::system());
    return font;
}

void DotFont::reportMissing(QWidget *owner)
{
    if (m_missing.isEmpty() || m_reported)
        return;
    m_reported = true;
    host().messageBox(owner,
                      QStringLiteral("停留所名の表示に使うフォントが見つかりません。\r\n\r\n")
                          + m_missing.join(QStringLiteral("\r\n"))
                          + QStringLiteral("\r\n\r\nxfonts-shinonome、xfonts-intl-japanese、"
                                           "fonts-ipafont-gothic、fonts-ipafont-mincho をインストールしてください。"
                                           "それまでは代わりのフォントで表示します。"),
                      Host::Buttons::Ok, Host::Icon::Warning);
}

const DotFont::Glyph *DotFont::glyph(Slot slot, uint code, bool embolden) const
{
    FT_Face face = m_faces->face[size_t(slot)];
    if (!face)
        return nullptr;
    const quint64 key = (quint64(slot) << 40) | (quint64(embolden) << 32) | code;
    auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd())
        return cached->advance < 0 ? nullptr : &*cached;

    Glyph g;
    g.advance = -1; // remembered as "not in this face"
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0
        && face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        const FT_GlyphSlot s = face->glyph;
        const FT_Bitmap &bm = s->bitmap;
        g.left = s->bitmap_left;
        g.top = s->bitmap_top;
        g.advance = int(s->advance.x >> 6);
        const uint width = qMin(bm.width, 31u);
        for (uint r = 0; r < bm.rows; ++r) {
            const unsigned char *line = bm.buffer + qptrdiff(r) * bm.pitch;
            quint32 bits = 0;
            for (uint c = 0; c < width; ++c) {
                if ((line[c >> 3] >> (7 - (c & 7))) & 1)
                    bits |= 1u << c;
            }
            // The usual bitmap bold: every black dot also blackens its right neighbour.
            if (embolden)
                bits |= bits << 1;
            g.rows.append(bits);
        }
    }
    auto stored = m_cache.insert(key, g);
    return stored->advance < 0 ? nullptr : &*stored;
}

const DotFont::Glyph *DotFont::glyphFor(uint ucs4, const QByteArray &cp932, DotFace face,
                                        bool bold) const
{
    // A face's own bold file when it has one, else its regular glyph made bold.
    auto styled = [&](Slot regular, Slot boldSlot, uint code) -> const Glyph * {
        if (bold && m_faces->face[size_t(boldSlot)])
            return glyph(boldSlot, code, false);
        return glyph(regular, code, bold);
    };
    const Glyph *g = nullptr;
    if (cp932.size() == 1) {
        g = styled(Half, HalfBold, quint8(cp932.at(0)));
    } else if (cp932.size() == 2) {
        const uint jis = Cp932::jisFromSjis(quint8(cp932.at(0)), quint8(cp932.at(1)));
        if (jis != 0) {
            g = face == DotFace::Gothic ? styled(Gothic, GothicBold, jis)
                                        : styled(Mincho, MinchoBold, jis);
        }
    }
    if (!g)
        g = glyph(face == DotFace::Gothic ? OutlineGothic : OutlineMincho, ucs4, bold);
    return g;
}

void DotFont::draw(QImage &canvas, const QString &text, DotFace face, bool bold, int dx,
                   int dy) const
{
    int pen = dx;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = Cp932::codePointLength(text, i);
        const QString one = text.mid(i, len);
        i += len;
        // Characters without a CP932 form (U+FFFD from a cut slice, for one) have no bitmap.
        const QByteArray cp932 = Cp932::canEncode(one) ? Cp932::encode(one) : QByteArray();
        const Glyph *g = glyphFor(one.toUcs4().value(0), cp932, face, bold);
        const int cellWidth = cp932.size() == 1 ? kEm / 2 : kEm;
        if (!g) {
            const Slot outline = face == DotFace::Gothic ? OutlineGothic : OutlineMincho;
            if (!m_faces->face[size_t(outline)])
                drawWithDesktopFace(canvas, one, face, bold, pen, dy);
            pen += cellWidth;
            continue;
        }
        const int y0 = dy + kBaseline - g->top;
        for (int r = 0; r < g->rows.size(); ++r) {
            const int y = y0 + r;
            if (y < 0 || y >= canvas.height())
                continue;
            const quint32 bits = g->rows.at(r);
            for (int c = 0; c < 32; ++c) {
                const int x = pen + g->left + c;
                if ((bits & (1u << c)) && x >= 0 && x < canvas.width())
                    canvas.setPixel(x, y, kBlack);
            }
        }
        pen += g->advance > 0 ? g->advance : cellWidth;
    }
}

// The last resort when the font files are missing: the desktop's Japanese face through Qt,
// with smoothing off so that the strip still shows whole dots.
void DotFont::drawWithDesktopFace(QImage &canvas, const QString &text, DotFace face, bool bold,
                                  int x, int dy) const
{
    QFont font(face == DotFace::Gothic ? QStringLiteral("IPAGothic") : QStringLiteral("IPAMincho"));
    font.setStyleHint(face == DotFace::Gothic ? QFont::SansSerif : QFont::Serif,
                      QFont::NoAntialias);
    font.setPixelSize(kEm);
    font.setBold(bold);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(x, dy + kBaseline, text);
}
