#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QImage;
class QWidget;

// The two faces of the stop-name strip.
enum class DotFace { Gothic, Mincho };

// Font files of the strip's 16-dot faces. The bitmap faces (Shinonome's Gothic and
// half-width faces, the JIS X 0208 Mincho) give every dot as drawn by hand; the IPA
// outline faces cover the characters they lack (CP932 extensions such as ①).
struct DotFontFiles
{
    QString gothic, gothicBold;         // JIS X 0208, 16 x 16
    QString mincho, minchoBold;         // (an empty file name: no such face)
    QString halfWidth, halfWidthBold;   // JIS X 0201, 8 x 16 (one face serves both styles)
    QString outlineGothic, outlineMincho;

    // The files where Debian's xfonts-shinonome, xfonts-intl-japanese (the Mincho, which
    // has no bold file) and fonts-ipafont-* install them.
    static DotFontFiles system();
};

// Draws text in black on a white 16 x 16 glyph canvas, one dot per pixel and no smoothing,
// from the 16-dot faces. A character that no face holds is left out.
class DotFont
{
public:
    explicit DotFont(const DotFontFiles &files);
    ~DotFont();
    DotFont(const DotFont &) = delete;
    DotFont &operator=(const DotFont &) = delete;

    // The faces of the system's files, read once.
    static DotFont &shared();

    // Files that could not be read; while the outline faces are missing too, text is drawn
    // with whatever Japanese face the desktop offers (still without smoothing).
    const QStringList &missingFiles() const { return m_missing; }
    // Tells the user once per process which files are missing (nothing when none is).
    void reportMissing(QWidget *owner);

    // Draws `text` with its top-left corner at (dx, dy) of `canvas`, clipped to the canvas.
    void draw(QImage &canvas, const QString &text, DotFace face, bool bold, int dx, int dy) const;

private:
    struct Glyph
    {
        int left = 0;            // from the pen position to the first column
        int top = 0;             // rows above the baseline
        int advance = 0;
        QList<quint32> rows;     // bit c of a row: column c is black
    };
    enum Slot { Gothic, GothicBold, Mincho, MinchoBold, Half, HalfBold, OutlineGothic,
                OutlineMincho, SlotCount };
    struct Faces;

    // The glyph of `code` in one face, made bold by thickening when `embolden`; cached.
    const Glyph *glyph(Slot slot, uint code, bool embolden) const;
    const Glyph *glyphFor(uint ucs4, const QByteArray &cp932, DotFace face, bool bold) const;
    void drawWithDesktopFace(QImage &canvas, const QString &text, DotFace face, bool bold,
                             int x, int dy) const;

    std::unique_ptr<Faces> m_faces;
    QStringList m_missing;
    bool m_reported = false;
    mutable QHash<quint64, Glyph> m_cache;
};
