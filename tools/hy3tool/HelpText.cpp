/*
 * Builds hy3tool's help texts from one constant table, kCommands, with a row of UTF-8 strings for
 * each command. usage() walks the whole table, while synopsis() and command() look up one row by
 * name and answer an unknown name with an empty string, which main.cpp takes as its sign to print
 * the full usage or report a mistake. main.cpp also asks commands() whether a name is known, so
 * the table takes part in choosing the error message for a bad command line. Nothing is cached, so
 * the functions can be called in any order.
 */
#include "HelpText.h"

namespace {

// One row of the table; the order of the rows is the order of the usage and of its examples. A new
// row also needs a branch in run() in main.cpp, or the command is answered there as having the
// wrong number of arguments, and its name has to be added by hand to the COMMAND list in the
// details of "help". Line ends matter, as the strings are joined unchanged: details ends with a
// newline, the other fields do not.
struct Command
{
    // Compared exactly, case included, and read as Latin-1 where the other fields are read as
    // UTF-8, so it has to stay plain ASCII.
    const char *name;
    const char *synopsis; // one or more lines, each "hy3tool …"
    const char *summary;  // for the usage: Japanese / English
    // Carries its own indents and final newline, because command() adds it without indented().
    const char *details;  // what it does, its arguments and options
    const char *example;
};

// clang-format off
const Command kCommands[] = {
    {"pack",
     "hy3tool pack IN.csv OUT.hy3",
     "CSV から運賃データを作る / make fare data from a CSV file",
     "表計算ソフトで作った CSV から運賃データ（.hy3）を作ります。\n"
     "Makes a fare data file (.hy3) from a spreadsheet's CSV.\n"
     "\n"
     "  IN.csv   UTF-8（BOM 可）。1 行目は見出し name,ticket,c1,c2,…（c150 まで）、2 行目から\n"
     "           1 行 1 停留所を路線の順に（301 件まで）。name は停留所名、ticket は整理券番号、\n"
     "           ck は整理券 k 番の人がこの停留所で払う運賃（まだ乗っていない番号は 0）。\n"
     "           UTF-8 (a BOM is fine). A heading name,ticket,c1,c2,… (up to c150), then one\n"
     "           line per stop in route order (up to 301): the stop name, its ticket number,\n"
     "           and in ck the fare the holder of ticket k pays there (0 before boarding).\n"
     "  OUT.hy3  書く運賃データ。すべてそろってから置き換えます。\n"
     "           The fare data file; replaced only once it is complete.\n",
     "hy3tool pack 12.csv 12.hy3"},
    {"unpack",
     "hy3tool unpack IN.hy3",
     "運賃データを CSV にして標準出力に書く / write fare data as CSV to standard output",
     "運賃データを CSV（列 1〜150 をすべて）にして標準出力に書きます。pack で元に戻せます。\n"
     "Writes a fare data file as CSV (all 150 columns) to standard output; pack reads it back.\n"
     "\n"
     "  IN.hy3   読む運賃データ / the fare data file to read\n",
     "hy3tool unpack 12.hy3 > 12.csv"},
    {"check",
     "hy3tool check IN.hy3",
     "運賃データを検査して要約を 1 行で書く / check fare data and summarise it in one line",
     "運賃データを最後まで読んで検査し、停留所の数・整理券番号・最高運賃を 1 行で書きます。\n"
     "Reads a fare data file through and writes one line: its stops, ticket numbers and\n"
     "highest fare. A file the board cannot read is an error (exit status 1).\n"
     "\n"
     "  IN.hy3   検査する運賃データ / the fare data file to check\n",
     "hy3tool check 12.hy3"},
    {"check-tape",
     "hy3tool check-tape FILE",
     "放送用データをプログラムと同じに読み、使えないわけを行の番号つきで書く / check an announcement file",
     "放送用データ（KEITOtp.csv）をプログラムと同じように読みます。使えるときは行の数などを 1 行で、\n"
     "使えないときは、どの行のどこがいけないかを書きます（終了コード 1）。プログラムは使えない\n"
     "放送用データについて何も言わず、放送の枠を使えなくするだけなので、そのわけはこれで調べます。\n"
     "Reads an announcement file (KEITOtp.csv) as the program does: one line of counts when the\n"
     "program takes it, else what it refuses and at which line (exit status 1). The program only\n"
     "disables its announcement frame for such a file; this says why.\n"
     "\n"
     "  FILE  検査する放送用データ（Shift_JIS、1 行にことば・運賃送り・サウンドの 3 つの欄）\n"
     "        the announcement file (Shift_JIS; words, fare step, sound on each line)\n",
     "hy3tool check-tape 12tp.csv"},
    {"gtfs",
     "hy3tool gtfs FEED --list\n"
     "hy3tool gtfs FEED --route ROUTE_ID [--pattern N | --trip TRIP_ID] --number KEITO\n"
     "             --out DIR [--strict]\n"
     "hy3tool gtfs FEED --all --out DIR [--first N] [--strict]",
     "GTFS-JP フィードの路線から運賃データと放送用データを作る / import a route of a GTFS-JP feed",
     "GTFS-JP（標準的なバス情報フォーマット）のフィードから、1 つの路線の運賃データ DIR/KEITO.hy3\n"
     "と放送用データ DIR/KEITOtp.csv、録画のタイトルと帯に使う系統の説明 DIR/KEITOroute.txt（事業者、\n"
     "行先、便の時刻）を作ります。どれもすべてそろってから置き換えます。\n"
     "Makes the fare data file DIR/KEITO.hy3, the announcement file DIR/KEITOtp.csv and the\n"
     "route description DIR/KEITOroute.txt (operator, headsign, the trip's times, for the\n"
     "recordings' title and band) of one route of a GTFS-JP feed; all are put in place only\n"
     "once all are complete.\n"
     "\n"
     "  FEED              フィードのフォルダーか .zip / the feed: a folder or a .zip file\n"
     "  --list            路線と停車順（パターン）の一覧を、便の多い順の番号付きで書く\n"
     "                    lists the routes and their stop orders (patterns), most trips first\n"
     "  --route ROUTE_ID  取り込む路線（routes.txt の route_id）/ the route to import\n"
     "  --pattern N       一覧の N 番目の停車順を使う（既定 1）/ use the route's N-th stop order\n"
     "  --trip TRIP_ID    この便の停車順を使う / use the stop order of this trip\n"
     "  --number KEITO    系統番号（5 桁まで）。ファイル名になる / the route number (up to 5 digits)\n"
     "  --out DIR         書くフォルダー / the folder to write into\n"
     "  --strict          フィードに運賃のない組を 0 にせずエラーにする\n"
     "                    a fare missing from the feed is an error instead of 0\n"
     "  --all             すべての路線を 1 つずつ取り込み、DIR/routes.csv に系統番号・路線・\n"
     "                    始発・終点を書く / imports every route and lists them in DIR/routes.csv\n"
     "  --first N         --all の系統番号を N から振る（既定: 数字の route_short_name、\n"
     "                    なければ空いた番号）/ number the routes from N (default: by short name)\n",
     "hy3tool gtfs feed.zip --list\n"
     "hy3tool gtfs feed.zip --route 100310 --number 310 --out routes\n"
     "hy3tool gtfs feed.zip --all --out routes"},
    {"help",
     "hy3tool help [COMMAND]",
     "コマンドの説明（オプションと例）/ explain a command, its options and an example",
     "コマンドの説明を書きます。COMMAND がなければ全体の使い方です。\n"
     "Explains a command; without one, prints the usage of all (as --help does).\n"
     "\n"
     "  COMMAND  pack, unpack, check, check-tape, gtfs, help\n",
     "hy3tool help gtfs"},
};
// clang-format on

const Command *find(const QString &name)
{
    for (const Command &c : kCommands) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    // An empty name ends here too, which is how usageError() in main.cpp asks for no particular
    // command.
    return nullptr;
}

// Puts two spaces before each line and a newline after the last: "a\nb" becomes "  a\n  b\n". Text
// that already ended in a newline would gain a stray line of two spaces.
QString indented(const char *lines)
{
    return QStringLiteral("  ") + QString::fromUtf8(lines).replace(u'\n', QStringLiteral("\n  "))
           + u'\n';
}

} // namespace

namespace HelpText {

QStringList commands()
{
    QStringList names;
    for (const Command &c : kCommands)
        names << QString::fromLatin1(c.name);
    return names;
}

QString usage()
{
    QString text = QStringLiteral("使い方 / usage:\n");
    // The summary is set six spaces in, so that it stands out below a synopsis that is only two
    // in.
    for (const Command &c : kCommands)
        text += indented(c.synopsis) + QStringLiteral("      ") + QString::fromUtf8(c.summary) + u'\n';
    text += QStringLiteral("\n"
                           "コマンドごとの説明 / each command explained: hy3tool help COMMAND\n"
                           "\n"
                           "例 / examples:\n");
    // A second pass over the table, so that the examples stand together after the last summary.
    for (const Command &c : kCommands)
        text += indented(c.example);
    return text;
}

QString synopsis(const QString &name)
{
    const Command *c = find(name);
    if (!c)
        return {};
    // arg() binds to this last literal alone, so a percent sign in a synopsis is never taken for a
    // placeholder.
    return QStringLiteral("使い方 / usage:\n") + indented(c->synopsis)
           + QStringLiteral("詳しくは / more: hy3tool help %1\n").arg(name);
}

QString command(const QString &name)
{
    const Command *c = find(name);
    // help() in main.cpp knows an unknown command by this empty text, so a real command must never
    // produce it.
    if (!c)
        return {};
    // The synopsis ends its own line, so the lone newline after it leaves a blank line before the
    // details; the newline that opens the example heading does the same after them.
    return QStringLiteral("使い方 / usage:\n") + indented(c->synopsis) + u'\n'
           + QString::fromUtf8(c->details) + QStringLiteral("\n例 / example:\n") + indented(c->example);
}

} // namespace HelpText
