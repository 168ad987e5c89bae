/*
 * Builds the tool's help texts, in Japanese and English, from one constant table. The full usage
 * walks the whole table, while the synopsis and the long explanation look up one row by its name
 * and give an empty string when there is none. The table's order is the order in which commands
 * are listed and printed. A new row therefore appears in all of these texts at once, but the words
 * of the "help" row name the commands by hand and have to be kept in step.
 */
#include "HelpText.h"

namespace {

// A row points at string literals, so nothing is owned or freed. The texts differ in how they must
// end: details closes with its own newline, while synopsis, summary and example must not, because
// the functions below add it.
struct Command
{
    // Plain ASCII, as it is compared and converted as Latin-1; the other texts are read as UTF-8.
    const char *name;
    const char *synopsis; // one or more lines, each "hy3tool …"
    const char *summary;  // for the usage: Japanese / English
    // Printed exactly as it stands, so it carries its own indentation and line breaks.
    const char *details;  // what it does, its arguments and options
    // May hold several command lines separated by newlines, as the one for gtfs does; each is
    // indented on output.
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
     "hy3tool gtfs FEED --list [--date YYYYMMDD | --service DAY]\n"
     "hy3tool gtfs FEED --route ROUTE_ID [--pattern N | --trip TRIP_ID] --number KEITO\n"
     "             --out DIR [--date YYYYMMDD | --service DAY] [--strict] [--keep-platforms]\n"
     "             [--without-fares]\n"
     "hy3tool gtfs FEED --all [--main] --out DIR [--first N] [--date YYYYMMDD | --service DAY]\n"
     "             [--strict] [--keep-platforms] [--without-fares]",
     "GTFS-JP フィードの路線から運賃データと放送用データを作る / import the routes of a GTFS-JP feed",
     "GTFS-JP（標準的なバス情報フォーマット）のフィードから、路線の停車順（パターン）1 つの運賃データ\n"
     "DIR/KEITO.hy3 と放送用データ DIR/KEITOtp.csv、録画のタイトルと帯に使う系統の説明 DIR/KEITOroute.txt\n"
     "（事業者、行先、便の時刻、読み、出典）を作り、DIR/routes.csv にその系統の行を書きます。どれもすべて\n"
     "そろってから置き換えます。\n"
     "Makes the fare data file DIR/KEITO.hy3, the announcement file DIR/KEITOtp.csv and the\n"
     "route description DIR/KEITOroute.txt (operator, headsign, the trip's times, readings,\n"
     "credit) of one stop pattern of a route of a GTFS-JP feed, and its row of DIR/routes.csv;\n"
     "all are put in place only once all are complete.\n"
     "\n"
     "  FEED              フィードのフォルダーか .zip / the feed: a folder or a .zip file\n"
     "  --list            路線と停車順（パターン）の一覧を、便の多い順の番号付きで書く\n"
     "                    lists the routes and their stop orders (patterns), most trips first\n"
     "  --route ROUTE_ID  取り込む路線（routes.txt の route_id）/ the route to import\n"
     "  --pattern N       一覧の N 番目の停車順を使う（既定 1）/ use the route's N-th stop order\n"
     "  --trip TRIP_ID    この便の停車順を使う / use the stop order of this trip\n"
     "  --number KEITO    系統番号（5 桁まで）。ファイル名になる / the route number (up to 5 digits)\n"
     "  --out DIR         書くフォルダー / the folder to write into\n"
     "  --date YYYYMMDD   この日に走る便で停車順を順位付けし、便の時刻を選ぶ（calendar.txt と\n"
     "                    calendar_dates.txt）/ rank the patterns by the trips of this day\n"
     "  --service DAY     weekday（平日）、saturday（土曜）、holiday（日曜・祝日）の便で同じように選ぶ\n"
     "                    the same for a kind of day: weekday, saturday or holiday\n"
     "  --strict          フィードに運賃のない組を 0 にせずエラーにする\n"
     "                    a fare missing from the feed is an error instead of 0\n"
     "  --keep-platforms  停留所名の「N番のりば」などを残す（既定では除く）\n"
     "                    keep a stop name's platform (\"1番のりば\"; removed by default)\n"
     "  --without-fares   運賃の表がないフィードも、運賃を 0 にして取り込む\n"
     "                    import a feed without fare tables, every fare 0\n"
     "  --all             すべての路線のすべての停車順を 1 つずつ別の系統番号で取り込む\n"
     "                    imports every stop pattern of every route, each as a route of its own\n"
     "  --main            --all で、路線の方向ごとに便の最も多い停車順だけを取り込む\n"
     "                    with --all, only the most used pattern of each direction of a route\n"
     "  --first N         --all の系統番号を N から振る（既定: 数字の route_short_name を路線の\n"
     "                    最も多い停車順に、ほかは空いた番号）/ number the routes from N\n"
     "                    (default: a numeric short name for the route's main pattern)\n",
     "hy3tool gtfs feed.zip --list --service weekday\n"
     "hy3tool gtfs feed.zip --route 100310 --number 310 --out routes\n"
     "hy3tool gtfs feed.zip --all --main --date 20270104 --out routes"},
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
    // The match is exact and case-sensitive, so "Pack" finds nothing. The pointer returned leads
    // into the constant table and stays valid while the program runs.
    for (const Command &c : kCommands) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    // Null tells the callers that the name is unknown; both test it before they read the row.
    return nullptr;
}

// Puts two spaces before each line and ends the last one: "a\nb" becomes "  a\n  b\n". Text that
// already ended in a newline would leave a line of two spaces behind. Continuation lines keep
// their place under the first, since all of them move by the same amount.
QString indented(const char *lines)
{
    return QStringLiteral("  ") + QString::fromUtf8(lines).replace(u'\n', QStringLiteral("\n  "))
           + u'\n';
}

} // namespace

namespace HelpText {

// Built from the table on each call, in its order, so the names cannot drift from what find
// accepts.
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
    // The synopsis stands two spaces in and the summary six, which sets the summary below its
    // command. The summary does not pass through indented, so a second line in it would start at
    // the left edge.
    for (const Command &c : kCommands)
        text += indented(c.synopsis) + QStringLiteral("      ") + QString::fromUtf8(c.summary) + u'\n';
    text += QStringLiteral("\n"
                           "コマンドごとの説明 / each command explained: hy3tool help COMMAND\n"
                           "\n"
                           "例 / examples:\n");
    // A second walk through the table, so that the examples stand together at the end instead of
    // after each command.
    for (const Command &c : kCommands)
        text += indented(c.example);
    return text;
}

// The short form: how to call one command, and where to read more. An unknown name gives an empty
// string, which a caller can tell from a real text because that always has its heading.
QString synopsis(const QString &name)
{
    const Command *c = find(name);
    if (!c)
        return {};
    // arg belongs to the last literal alone, as the call binds before the +. A percent sign in a
    // synopsis would therefore be left as it is.
    return QStringLiteral("使い方 / usage:\n") + indented(c->synopsis)
           + QStringLiteral("詳しくは / more: hy3tool help %1\n").arg(name);
}

// The long form of synopsis, with the details and the example; an unknown name gives an empty
// string here too.
QString command(const QString &name)
{
    const Command *c = find(name);
    if (!c)
        return {};
    // The newline after the synopsis makes the blank line before the details. The one before the
    // example heading does the same there, which works because details already ends its last line;
    // without that ending the heading would follow directly with no blank line between.
    return QStringLiteral("使い方 / usage:\n") + indented(c->synopsis) + u'\n'
           + QString::fromUtf8(c->details) + QStringLiteral("\n例 / example:\n") + indented(c->example);
}

} // namespace HelpText
