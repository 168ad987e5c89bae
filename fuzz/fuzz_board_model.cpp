// Feeds arbitrary bytes to the board model reader and walks every cell of whatever it
// accepts, so that neither validation nor the cell geometry can be made to crash.
#include "boardmodel/BoardModelFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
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
    return 0;
}
