// gensounds: writes the demo's sound effects into a folder.
//   gensounds FOLDER
#include "DemoSounds.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gensounds FOLDER\n");
        return 2;
    }
    if (!DemoSounds::writeDemoFiles(argv[1])) {
        std::fprintf(stderr, "gensounds: cannot write the sounds into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
