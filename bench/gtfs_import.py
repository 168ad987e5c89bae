#!/usr/bin/env python3
"""Time and peak memory of `hy3tool gtfs` on synthetic feeds, to show that the import grows
linearly with the feed.

    bench/gtfs_import.py [HY3TOOL] [--scales 1,10,100] [--table-limit] [--all] [--window [WINDOW]]

A feed of scale S is S times the demo route's feed (39 stops, about 740 fare rules): S routes
of 39 stops each with their zone-pair rules, S route-less rules that name no zone, and on the
route imported S trips that each run their own stop pattern. --many N adds a feed of the
demo's size with N patterns and N route-less rules. --table-limit adds a feed whose
stop_times.txt is just under the 128 MiB table limit, all of it on the imported route.
--all imports every stop pattern of every route of each feed (`hy3tool gtfs FEED --all`)
instead of route R0: the S patterns of R0 and one of every other route (a hy3tool that
writes one pattern per route writes S of them). --window does what --all does through the
import window instead (bench/gtfs_import_window, built in build/bench: the window offscreen,
every row checked and imported); "shown" is what the process held with the window shown
before the feed was read, and "import" the peak less that, the memory the import took.
Each run is one process measured by
/usr/bin/time (elapsed seconds, the CPU seconds of user and system, maximum resident
size); the peak is also given as a multiple of the feed's largest table. Each route written
is synced to the disk, so on a busy disk the elapsed time is mostly waiting. "written"
counts the routes hy3tool reported writing, "warnings" its warnings, "errors" the patterns
it could not import.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

STOPS = 39


def write(folder, name, header, rows):
    with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as f:
        f.write(header + "\n")
        for row in rows:
            f.write(row + "\n")


def make_feed(folder, scale, limit_bytes=0, many=0):
    """`many` > 0: a feed of the demo's size but with that many patterns and route-less rules."""
    os.makedirs(folder, exist_ok=True)
    routes = [f"R{r}" for r in range(scale)]
    write(folder, "routes.txt", "route_id,route_short_name,route_long_name",
          (f"{r},{r},線{r}" for r in routes))
    # The stops of R0's short trips are priced as the route's second stop, so that an
    # import of every pattern finds all of their stops and fares.
    write(folder, "stops.txt", "stop_id,stop_name,zone_id",
          [f"S{r}_{i},停留所{r}の{i},Z{r}_{i}" for r in range(scale) for i in range(STOPS)]
          + [f"P{k},行先{k},Z0_1" for k in range(1, many or scale)])
    write(folder, "translations.txt", "trans_id,lang,translation",
          (f"停留所{r}の{i},ja-Hrkt,ていりゅうじょ{r}の{i}" for r in range(scale) for i in range(STOPS)))
    write(folder, "fare_attributes.txt", "fare_id,price,currency_type",
          (f"F{k},{160 + 10 * k},JPY" for k in range(40)))

    def rules():
        for r in range(scale):
            for i in range(STOPS):
                for j in range(i + 1, STOPS):
                    yield f"F{j - i},R{r},Z{r}_{i},Z{r}_{j},"
        for k in range(many or scale):  # rules for any route and any zones: every pair looks at them
            yield f"F{k % 40},,,,"
    write(folder, "fare_rules.txt", "fare_id,route_id,origin_id,destination_id,contains_id", rules())

    # Route R0: trip T0_0 runs all stops; trip T0_k (k >= 1) runs from the first stop to a
    # stop of its own, so that every trip has a pattern of its own (only the chosen
    # pattern's stops need to be in stops.txt).
    trips = [(f"T{r}_0", f"R{r}") for r in range(1, scale)] + [(f"T0_{k}", "R0") for k in range(many or scale)]

    def times():
        for trip, route in trips:
            r = int(route[1:])
            k = int(trip.split("_")[1]) if route == "R0" else 0
            if k:  # a short trip of its own: the first stop, then one only it serves
                yield f"{trip},08:00:00,08:00:00,S{r}_0,1"
                yield f"{trip},09:00:00,09:00:00,P{k},2"
                continue
            for i in range(STOPS):
                yield f"{trip},08:00:00,08:00:00,S{r}_{i},{i + 1}"
    write(folder, "stop_times.txt", "trip_id,arrival_time,departure_time,stop_id,stop_sequence", times())

    if limit_bytes:
        # Many trips of the one full pattern of R0, up to just under the table limit.
        path = os.path.join(folder, "stop_times.txt")
        with open(path, "a", encoding="utf-8", newline="\n") as f:
            size = os.path.getsize(path)
            t = 0
            while True:
                trip = f"X{t}"
                rows = "".join(f"{trip},08:00:00,08:00:00,S0_{i},{i + 1}\n" for i in range(STOPS))
                if size + len(rows) > limit_bytes:
                    break
                f.write(rows)
                size += len(rows)
                trips.append((trip, "R0"))
                t += 1
    write(folder, "trips.txt", "route_id,service_id,trip_id", (f"{route},w,{trip}" for trip, route in trips))


def measure(hy3tool, feed, out, every_route=False):
    which = ["--all"] if every_route else ["--route", "R0", "--pattern", "1", "--number", "1"]
    cmd = ["/usr/bin/time", "-f", "%e %U %S %M", hy3tool, "gtfs", feed] + which + ["--out", out]
    run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    lines = run.stderr.strip().splitlines()
    seconds, user, system, kib = lines[-1].split()
    written = sum(1 for line in run.stdout.splitlines() if ".hy3: " in line)
    warnings = sum(1 for line in lines if line.startswith("hy3tool: 警告: "))
    errors = sum(1 for line in lines if line.startswith("hy3tool: ") and "を取り込めません" in line)
    return run.returncode, float(seconds), float(user) + float(system), int(kib) / 1024, written, warnings, errors


def measure_window(window, feed, out):
    cmd = ["/usr/bin/time", "-f", "%e %U %S %M", window, feed, out]
    run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    seconds, user, system, kib = run.stderr.strip().splitlines()[-1].split()
    shown = next((int(line.split()[1]) for line in run.stdout.splitlines() if line.startswith("shown: ")), 0)
    made = re.search(r"(\d+) 系統のうち (\d+) 系統を作りました", run.stdout)
    written = int(made.group(2)) if made else 0
    return run.returncode, float(seconds), float(user) + float(system), int(kib) / 1024, shown / 1024, written


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("hy3tool", nargs="?", default=os.path.join(here, "..", "build", "hy3tool"))
    parser.add_argument("--scales", default="1,10,100")
    parser.add_argument("--table-limit", action="store_true")
    parser.add_argument("--many", type=int, default=0,
                        help="add a feed of the demo's size with this many patterns and route-less rules")
    parser.add_argument("--all", action="store_true", help="import every route of each feed")
    parser.add_argument("--window", nargs="?", const=os.path.join(here, "..", "build", "bench", "gtfs_import_window"),
                        help="import every route of each feed through the import window (this program)")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        if args.window:
            print(f"{'feed':>24} {'bytes':>12} {'largest MiB':>11} {'exit':>4} {'seconds':>8} {'cpu s':>7} "
                  f"{'peak MiB':>9} {'peak/largest':>12} {'shown MiB':>9} {'import/largest':>14} {'written':>7}")
        else:
            print(f"{'feed':>24} {'bytes':>12} {'largest MiB':>11} {'exit':>4} {'seconds':>8} {'cpu s':>7} "
                  f"{'peak MiB':>9} {'peak/largest':>12} {'written':>7} {'warnings':>8} {'errors':>6}")
        cases = [(f"scale {s}", s, 0, 0) for s in map(int, args.scales.split(",")) if s]
        if args.table_limit:
            cases.append(("stop_times at 128 MiB", 1, 128 * 1024 * 1024 - 1, 0))
        if args.many:
            cases.append((f"{args.many} patterns+rules", 1, 0, args.many))
        for label, scale, limit, many in cases:
            feed = os.path.join(tmp, f"feed{scale}_{limit}_{many}")
            make_feed(feed, scale, limit, many)
            sizes = [os.path.getsize(os.path.join(feed, n)) for n in os.listdir(feed)]
            largest = max(sizes) / (1024 * 1024)
            out = os.path.join(tmp, f"out{scale}_{limit}_{many}")
            if args.window:
                status, seconds, cpu, mib, shown, written = measure_window(args.window, feed, out)
                print(f"{label:>24} {sum(sizes):>12} {largest:>11.1f} {status:>4} {seconds:>8.2f} {cpu:>7.2f} "
                      f"{mib:>9.1f} {mib / largest:>12.2f} {shown:>9.1f} {(mib - shown) / largest:>14.2f} {written:>7}",
                      flush=True)
                continue
            status, seconds, cpu, mib, written, warnings, errors = measure(args.hy3tool, feed, out, args.all)
            print(f"{label:>24} {sum(sizes):>12} {largest:>11.1f} {status:>4} {seconds:>8.2f} {cpu:>7.2f} "
                  f"{mib:>9.1f} {mib / largest:>12.2f} {written:>7} {warnings:>8} {errors:>6}", flush=True)


if __name__ == "__main__":
    sys.exit(main())
