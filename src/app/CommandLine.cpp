/*
 * Turns the program's arguments into one CommandLine: a mode with its options, or Mode::Bad with a
 * message. A single table, kOptions, feeds the parser and also says which modes accept an option.
 * parseCommandLine first rejects syntax errors, stray words and repeats, then answers help,
 * version and the model list, and hands --reading to readingLine. For a recording or a snapshot it
 * goes on to check the ride options, first one by one and then against each other. The first
 * failure ends the work, and nothing is opened or printed here.
 */
#include "app/CommandLine.h"

#include "boardmodel/BoardModel.h"
#include "platform/CommandLineOptions.h"
#include "platform/Host.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace {

using CommandLineOptions::dashed;

// The options of the command line, one line each: the names, the value's name (none for a
// switch) and the modes that accept them.
enum Accepts { None = 0, Record = 1, Snapshot = 2, Both = 3, Reading = 4 };
// The first name is the key used throughout: isSet is asked by it, and its dashed form is what
// parseCommandLine looks up later as "--route". The long name must therefore stand first, as
// "help" does before "h".
struct OptionEntry
{
    CommandLineOptions::Spec spec;
    int accepts;
    const QString &name() const { return spec.names.first(); }
};
// The modes are bits: --route has Both | Reading, 3 | 4 = 7, and so passes a test against Record,
// Snapshot or Reading. None marks the options that select a mode or ask for information; the mode
// checks skip them because parseCommandLine handles them by name. A new option needs a row here,
// code below that reads its value, and its lines in usageText.
const OptionEntry kOptions[] = {
    {{{QStringLiteral("help"), QStringLiteral("h")}}, None},
    {{{QStringLiteral("version")}}, None},
    {{{QStringLiteral("list-models")}}, None},
    {{{QStringLiteral("record")}, "OUT"}, None},
    {{{QStringLiteral("snapshot")}, "OUT.png"}, None},
    {{{QStringLiteral("reading")}, "TEXT"}, None},
    {{{QStringLiteral("route")}, "N"}, Both | Reading},
    {{{QStringLiteral("section")}, "S"}, Both},
    {{{QStringLiteral("from")}, "N"}, Record},
    {{{QStringLiteral("to")}, "M"}, Record},
    {{{QStringLiteral("interval")}, "SECONDS"}, Record},
    {{{QStringLiteral("scale")}, "1|2|3"}, Both},
    {{{QStringLiteral("size")}, "1080p|720p|4k|board"}, Both},
    {{{QStringLiteral("settings")}, "FILE"}, Both},
    {{{QStringLiteral("stop")}, "N"}, Snapshot},
    {{{QStringLiteral("at")}, "SECONDS"}, Snapshot},
    {{{QStringLiteral("model")}, "ID"}, Both},
    {{{QStringLiteral("led")}, "pixels|glow"}, Both},
    {{{QStringLiteral("page")}, "N"}, Snapshot},
    {{{QStringLiteral("no-title")}}, Record},
    {{{QStringLiteral("no-band")}}, Both},
    {{{QStringLiteral("no-credit")}}, Record},
    {{{QStringLiteral("pace")}, "auto|timetable"}, Record},
    {{{QStringLiteral("speedup")}, "K"}, Record},
};

// Accepts whole numbers from 1 to `most`. Text that is not a number, or one too large for int,
// clears ok and is refused. `value` is overwritten even then, so a caller has to give up the line
// when this returns false.
bool positive(const QString &text, int &value, int most = 99999)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= 1 && value <= most;
}

// Seconds (a decimal number, 0 allowed) into milliseconds.
bool seconds(const QString &text, int &ms)
{
    bool ok = false;
    const double s = text.toDouble(&ok);
    if (!ok || !std::isfinite(s) || s < 0 || s > 3600)
        return false;
    // Rounds to the nearest millisecond: 2.5 gives 2500, and 0.0004 gives 0.
    ms = int(std::lround(s * 1000));
    return true;
}

// Starts from a fresh line, so options the caller has already filled in do not reach the result of
// a failed parse.
CommandLine bad(const QString &why)
{
    CommandLine line;
    line.mode = CommandLine::Mode::Bad;
    line.error = why;
    return line;
}

// The route number stays text, so leading zeros survive: "007" passes and remains "007". The
// expression is built on the first call and shared by both callers.
const QRegularExpression &routeDigits()
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    return digits;
}

// --reading TEXT [--route N].
CommandLine readingLine(const QCommandLineParser &parser)
{
    // Only --route carries the Reading bit, so --section beside --reading (3 & 4 = 0) is refused
    // by name. Entries marked None are passed over because --reading itself is one of them.
    for (const OptionEntry &entry : kOptions)
        if (entry.accepts != None && !(entry.accepts & Reading) && parser.isSet(entry.name()))
            return bad(dashed(entry.name()) + QStringLiteral(" は --reading と使えません / not valid with --reading"));
    CommandLine line;
    line.mode = CommandLine::Mode::Reading;
    line.text = parser.value(QStringLiteral("reading"));
    // Trimming serves only this test for blank text; line.text keeps its outer spaces.
    if (line.text.trimmed().isEmpty())
        return bad(QStringLiteral("--reading には読む文が要ります / --reading needs a text"));
    // The route is optional here, unlike for a recording or a snapshot, where leaving it out is an
    // error.
    if (parser.isSet(QStringLiteral("route"))) {
        line.options.route = parser.value(QStringLiteral("route"));
        if (!routeDigits().match(line.options.route).hasMatch())
            return bad(QStringLiteral("--route には 1 から 5 桁の系統番号が要ります / --route needs a route number of 1 to 5 digits"));
    }
    return line;
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    // parse() is used below rather than process(), which would end the program itself on an error;
    // this way the caller receives a Bad line and decides. parse() skips the first string as the
    // program's name, so appTitle() fills that place and `arguments` must come without one.
    QCommandLineParser parser;
    for (const OptionEntry &entry : kOptions)
        parser.addOption(CommandLineOptions::option(entry.spec));
    // --opt VALUE and --opt=VALUE, "--" ending the options, -h as --help.
    if (!parser.parse(QStringList{appTitle()} + arguments)) {
        if (!parser.unknownOptionNames().isEmpty()) {
            return bad(QStringLiteral("知らないオプション / unknown option: ")
                       + dashed(parser.unknownOptionNames().first()));
        }
        // Otherwise the last option has no value after it, or a switch was given one.
        const QString last = arguments.last();
        // last() above has something to return, because a list holding just the program's name
        // does not fail to parse.
        if (last == QLatin1String("--record") || last == QLatin1String("--snapshot"))
            return bad(last + QStringLiteral(" の後にファイル名が要ります / needs a file name"));
        // For "--record a.mp4 --route" this names --route as the option lacking a value. A switch
        // given a value, such as --no-band=1, matches no row and gets the parser's own message.
        for (const OptionEntry &entry : kOptions)
            if (entry.spec.value && last == dashed(entry.name()))
                return bad(last + QStringLiteral(" の後に値が要ります / needs a value"));
        return bad(parser.errorText());
    }
    // No mode takes plain words, so a leftover one is refused, including a word after "--".
    if (!parser.positionalArguments().isEmpty())
        return bad(QStringLiteral("知らないオプション / unknown option: ") + parser.positionalArguments().first());
    // value() gives the last of several values, so a repeated option would quietly override the
    // earlier one. It is refused before any value is read.
    if (const QString twice = CommandLineOptions::repeated(parser); !twice.isEmpty())
        return bad(twice + QStringLiteral(" は一度だけです / given more than once"));
    // These three win over the other options, in this order, but only on a line that passed the
    // checks above: --help beside an unknown option is still Bad.
    if (parser.isSet(QStringLiteral("help")))
        return CommandLine{CommandLine::Mode::Help, {}, {}, {}};
    if (parser.isSet(QStringLiteral("version")))
        return CommandLine{CommandLine::Mode::Version, {}, {}, {}};
    if (parser.isSet(QStringLiteral("list-models")))
        return CommandLine{CommandLine::Mode::ListModels, {}, {}, {}};

    CommandLine line;
    const bool record = parser.isSet(QStringLiteral("record"));
    const bool snapshot = parser.isSet(QStringLiteral("snapshot"));
    const bool reading = parser.isSet(QStringLiteral("reading"));
    if (record && snapshot)
        return bad(QStringLiteral("--record と --snapshot は一度に一つです / one of --record, --snapshot"));
    if (reading && (record || snapshot))
        return bad(QStringLiteral("--reading は --record とも --snapshot とも一緒に使えません / --reading goes alone"));
    if (reading)
        return readingLine(parser);
    if (record || snapshot) {
        line.mode = record ? CommandLine::Mode::Record : CommandLine::Mode::Snapshot;
        line.options.out = parser.value(record ? QStringLiteral("record") : QStringLiteral("snapshot"));
    }
    // The values of the ride's options by their long names ("--route").
    QHash<QString, QString> values;
    // Switches such as --no-band are entered too, and for them only the presence of the key
    // counts. Entries marked None stay out, so an empty table means that no ride option was given.
    for (const OptionEntry &entry : kOptions)
        if (entry.accepts != None && parser.isSet(entry.name()))
            values.insert(dashed(entry.name()), parser.value(entry.name()));
    // Reached without --record or --snapshot. A single ride option is enough to refuse the line;
    // when there are several, the message names whichever the hash lists first.
    if (line.mode == CommandLine::Mode::Board) {
        if (!values.isEmpty())
            return bad(QStringLiteral("%1 は --record か --snapshot と使います / goes with --record or --snapshot")
                           .arg(values.keys().first()));
        return line;
    }

    const int mode = line.mode == CommandLine::Mode::Record ? Record : Snapshot;
    // An option passes when it shares a bit with the mode: --from has 1, so --record takes it (1 &
    // 1) and --snapshot refuses it (1 & 2 = 0). This runs before the values are checked, so a
    // misplaced option is reported as misplaced even if its value is wrong too.
    for (const OptionEntry &entry : kOptions)
        if (entry.accepts != None && !(entry.accepts & mode) && parser.isSet(entry.name()))
            return bad(dashed(entry.name()) + QStringLiteral(" はここでは使えません / not valid here"));

    RideOptions &o = line.options;
    o.route = values.value(QStringLiteral("--route"));
    // A missing --route leaves an empty string, which fails the pattern; that is what makes the
    // route compulsory for both modes.
    if (!routeDigits().match(o.route).hasMatch())
        return bad(QStringLiteral("--route には 1 から 5 桁の系統番号が要ります / --route needs a route number of 1 to 5 digits"));
    // An absent option counts as good and leaves the field at its default; a present one must lie
    // between 1 and `most`.
    auto number = [&](const QString &name, int &value, int most) {
        return !values.contains(name) || positive(values.value(name), value, most);
    };
    if (!number(QStringLiteral("--section"), o.section, 300))
        return bad(QStringLiteral("--section は 1 から 300 です / --section is 1 to 300"));
    if (!number(QStringLiteral("--from"), o.from, 301) || !number(QStringLiteral("--to"), o.to, 301)
        || !number(QStringLiteral("--stop"), o.stop, 301))
        return bad(QStringLiteral("停留所の番号は 1 から 301 です / stop numbers are 1 to 301"));
    // An accepted number is at least 1, so a field still at 0 was not given and is left alone.
    // With --section 3, --from 2 is refused and --from 3 passes.
    if (o.from > 0 && o.from < o.section)
        return bad(QStringLiteral("--from は区間より前にできません / --from cannot lie before --section"));
    // The first stop is the later of --from and --section: with --section 3 --from 5, --to 4 is
    // refused and --to 5 passes.
    if (o.to > 0 && o.to < std::max(o.from, o.section))
        return bad(QStringLiteral("--to は最初の停留所より前にできません / --to cannot lie before the first stop"));
    // Unlike --from and --to, a stop of 0 is not exempt here, so it is refused for any section
    // from 1 up.
    if (line.mode == CommandLine::Mode::Snapshot && o.stop < o.section)
        return bad(QStringLiteral("--stop は区間より前にできません / --stop cannot lie before --section"));
    if (!number(QStringLiteral("--scale"), o.scale, 3))
        return bad(QStringLiteral("--scale は 1、2、3 のどれかです / --scale is 1, 2 or 3"));
    if (values.contains(QStringLiteral("--size"))) {
        static const QHash<QString, FrameSize> sizes{{QStringLiteral("1080p"), FrameSize::Hd1080},
                                                     {QStringLiteral("720p"), FrameSize::Hd720},
                                                     {QStringLiteral("4k"), FrameSize::Uhd4k},
                                                     {QStringLiteral("board"), FrameSize::Board}};
        // ByType doubles as the answer for a word outside the table, which is how an unknown size
        // is noticed. Lower-casing lets "4K" pass as "4k".
        o.size = sizes.value(values.value(QStringLiteral("--size")).toLower(), FrameSize::ByType);
        if (o.size == FrameSize::ByType)
            return bad(QStringLiteral("--size は 1080p、720p、4k、board のどれかです / --size is 1080p, 720p, 4k or board"));
    }
    // A scale is the board's own size enlarged: given alone, it asks for that size.
    if (o.scale > 0 && o.size == FrameSize::ByType)
        o.size = FrameSize::Board;
    // By now --scale 2 on its own has become size Board and passes, while --scale 2 --size 1080p
    // stops here.
    if (o.scale > 0 && o.size != FrameSize::Board)
        return bad(QStringLiteral("--scale は --size board と使います / --scale goes with --size board"));
    const QString interval = values.value(QStringLiteral("--interval"), QStringLiteral("auto"));
    // "auto" skips the conversion and leaves intervalMs at its default. Zero is tested after
    // rounding, so 0.0004 is refused as well as 0; --at below accepts both.
    if (interval != QLatin1String("auto") && (!seconds(interval, o.intervalMs) || o.intervalMs == 0))
        return bad(QStringLiteral("--interval は秒数か auto です / --interval is seconds or auto"));
    if (values.contains(QStringLiteral("--at")) && !seconds(values.value(QStringLiteral("--at")), o.atMs))
        return bad(QStringLiteral("--at は秒数です / --at is seconds"));
    if (!number(QStringLiteral("--page"), o.page, kMaxBoardTickets))
        return bad(QStringLiteral("--page は 1 からのページ番号です / --page is a page number from 1"));
    o.model = values.value(QStringLiteral("--model"));
    // Catches "--model=" with nothing after it. The id is not looked up here, so an unknown one
    // passes on in o.model.
    if (values.contains(QStringLiteral("--model")) && o.model.isEmpty())
        return bad(QStringLiteral("--model には盤の型の名前が要ります / --model needs a board model's id"));
    if (values.contains(QStringLiteral("--led"))) {
        const QString led = values.value(QStringLiteral("--led"));
        // The words must match as typed, in lower case, unlike those of --size. Without the
        // option, o.led keeps its default.
        if (led != QLatin1String("pixels") && led != QLatin1String("glow"))
            return bad(QStringLiteral("--led は pixels か glow です / --led is pixels or glow"));
        o.led = led;
    }
    o.settingsFile = values.value(QStringLiteral("--settings"));
    const QString pace = values.value(QStringLiteral("--pace"), QStringLiteral("auto"));
    if (pace != QLatin1String("auto") && pace != QLatin1String("timetable"))
        return bad(QStringLiteral("--pace は auto か timetable です / --pace is auto or timetable"));
    // The word is reduced to a flag: "auto", which also stands in for a missing --pace, gives
    // false.
    o.timetable = pace == QLatin1String("timetable");
    if (values.contains(QStringLiteral("--speedup"))) {
        bool ok = false;
        o.speedup = values.value(QStringLiteral("--speedup")).toDouble(&ok);
        // Fractions are allowed, so 0.5 passes, and 3600 is the largest factor taken.
        if (!ok || !std::isfinite(o.speedup) || o.speedup <= 0 || o.speedup > 3600)
            return bad(QStringLiteral("--speedup は 0 より大きい倍率です / --speedup is a factor above 0"));
    }
    // The switches turn parts off, so each flag is the reverse of its switch's presence. For a
    // snapshot, title and credit stay true, since --no-title and --no-credit were refused above.
    o.title = !values.contains(QStringLiteral("--no-title"));
    o.band = !values.contains(QStringLiteral("--no-band"));
    o.credit = !values.contains(QStringLiteral("--no-credit"));
    return line;
}

// arg() replaces every %1, including the one in the settings file's name, so a literal percent
// sign followed by a digit would be taken for a marker. Names, choices and defaults are written
// out by hand: a change to kOptions or to the checks in parseCommandLine has to be repeated here,
// in both languages.
QString usageText()
{
    const QString name = appTitle();
    return QStringLiteral(
               "使い方 / usage:\n"
               "  %1                       運賃表示器を開く / open the fare board\n"
               "  %1 --record OUT --route N [--section S] [--from N] [--to M]\n"
               "        [--interval SECONDS|auto] [--size 1080p|720p|4k|board] [--scale 1|2|3]\n"
               "        [--led pixels|glow] [--model ID] [--settings FILE] [--no-title] [--no-band]\n"
               "        [--no-credit] [--pace auto|timetable] [--speedup K]\n"
               "      画面なしで系統を走らせ、映像と音を OUT に書く (.mp4 .webm .gif .apng)\n"
               "      ride a route without a display and write its video and sound to OUT\n"
               "  %1 --snapshot OUT.png --route N --stop N [--at SECONDS] [--size SIZE] [--scale 1|2|3]\n"
               "        [--led pixels|glow] [--section S] [--model ID] [--page N] [--no-band] [--settings FILE]\n"
               "      停留所 N の表示器を PNG に書く / write the board at stop N as a PNG\n"
               "  %1 --list-models\n"
               "      盤の型を一覧にする (名前、説明、コマ数) / list the board models (id, name, cells)\n"
               "  %1 --reading TEXT [--route N]\n"
               "      放送が TEXT を読むかなを書く (系統 N の停留所の読みも使う)\n"
               "      print the kana the announcements read TEXT as (with route N's own readings)\n"
               "\n"
               "オプション / options:\n"
               "  --record OUT        録画するファイル / the video file to write\n"
               "                      .mp4 = H.264 + AAC, .webm = VP9 + Opus, .gif .apng = 無音 / silent\n"
               "  --snapshot OUT.png  画像のファイル / the picture to write\n"
               "  --route N           系統番号 (キーパッドと同じ) / route number, as on the keypad\n"
               "  --section S         区間 (既定 1) / section of the route set (default 1)\n"
               "  --from N            映像の最初の停留所 (既定 区間) / first stop of the video (default: the section)\n"
               "  --to M              映像の最後の停留所 (既定 終点) / last stop of the video (default: the last)\n"
               "  --interval SECONDS  各停留所の秒数、auto は音が終わって 2 秒 (4 秒以上、長い停留所名は流れ終わるまで)\n"
               "                      time at each stop; auto (default): sounds end + 2 s, 4 s at least,\n"
               "                      and until a long name has passed once\n"
               "  --no-title          最初の 3 秒のタイトルを入れない / no title card before the ride\n"
               "  --no-band           表示器の下の帯を付けない / no band under the board\n"
               "  --no-credit         タイトルにデータの出典を入れない / no data credit on the title card\n"
               "  --pace timetable    系統の説明の時刻表の間隔で進める (既定 auto)\n"
               "                      step at the trip's scheduled times (default auto)\n"
               "  --speedup K         時刻表を K 倍速に縮める (既定 最も長い間隔が約 20 秒)\n"
               "                      compress the timetable K times (default: longest gap about 20 s)\n"
               "  --stop N            画像にする停留所 / the stop to picture\n"
               "  --at SECONDS        停留所に着いてからの秒数 (既定 停留所名が見えた時)\n"
               "                      seconds after reaching the stop (default: when the name is in view)\n"
               "  --size SIZE         1080p (1920x1080), 720p, 4k (3840x2160), board (表示器の大きさ)\n"
               "                      既定 .mp4 .webm は 1080p、ほかは board / default 1080p for .mp4 .webm, else board\n"
               "  --scale 1|2|3       --size board の拡大 (ぼかさない、既定 .mp4 .webm は 2、ほかは 1)\n"
               "                      enlargement at --size board, dots kept sharp (default 2 for .mp4 .webm, else 1)\n"
               "  --led pixels|glow   拡大した LED の描き方: 画素のまま / 発光 (既定 盤のメニューで選んだもの)\n"
               "                      enlarged LEDs as pixels or glowing (default: the board menu's choice)\n"
               "  --model ID          盤の型 (既定 盤のメニューで選んだ型) / board model (default: the one chosen on the board)\n"
               "  --page N            ページを切り替える盤の N ページ目 (既定 その時のページ)\n"
               "                      page N of a paged board (default: the page shown at that moment)\n"
               "  --list-models       盤の型の一覧 / list the board models\n"
               "  --reading TEXT      読みを確かめる文 (読み方辞書と系統の読みを使う)\n"
               "                      a text to check the reading of (the reading dictionary, the route's readings)\n"
               "  --settings FILE     設定ファイル (既定 プログラムの %1.in4) / settings file (default: the program's %1.in4)\n"
               "  --help              この説明 / this text\n"
               "  --version           版 / version\n"
               "\n"
               "終了コード / exit status: 0 成功 / done, 1 失敗 / failed, 2 オプションの誤り / bad option\n")
        .arg(name);
}
