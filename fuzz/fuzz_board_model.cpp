// Feeds arbitrary bytes to the board model reader, walks every cell of whatever it accepts
// and draws its panel picture lit, so that neither validation, the cell geometry nor the
// picture (captions, glow) can be made to crash.
#include "board/PanelPicture.h"
#include "boardmodel/BoardModelFile.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>

// Fontconfig keeps its font cache for the life of the process; that is not a leak of ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QGuiApplication *app = [] {
        static int argc = 1;
        static char name[] = "fuzz_board_model";
        static char *argv[] = {name, nullptr};
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    const auto model = readBoardModel(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!model)
        return 0;
    const QRect board(QPoint(0, 0), model->boardPixels());
    for (int cell = 1; cell <= model->cells(); ++cell) {
        // The reader promised every cell on the board; a cell off it is a bug to report.
        if (!board.contains(model->degitRect(cell)) || !board.contains(model->labelRect(cell)))
            __builtin_trap();
        if (model->pageOf(cell) >= model->pages || model->pagesFor(cell) < 1)
            __builtin_trap();
    }
    if (builtInPanelPicture(*model, 1).size() != model->picture)
        __builtin_trap();
    return 0;
}
