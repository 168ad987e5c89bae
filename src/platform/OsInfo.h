#pragma once

#include <QString>

// The name of the operating system the program runs on, e.g. "Debian GNU/Linux 12 (bookworm)".
QString GetOsInfo();
