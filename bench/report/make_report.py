#!/usr/bin/env python3
"""The benchmark report: reads the JSON of every benchmark program in
REPORT/json/, writes REPORT/report.md and REPORT/report.html with one table
per area (each figure beside its peer and the ratio) and the machine and
load it ran on, and plots the curves as PNG with gnuplot.

usage: make_report.py REPORT LOAD_BEFORE LOAD_AFTER
"""

import html
import json
import os
import platform
import re
import subprocess
import sys


def load(folder):
    """Benchmarks by program, each by name, with the context of the first."""
    runs, context = {}, None
    for file in sorted(os.listdir(folder)):
        if not file.endswith(".json"):
            continue
        with open(os.path.join(folder, file)) as f:
            data = json.load(f)
        context = context or data.get("context", {})
        runs[file[:-5]] = {b["name"]: b for b in data.get("benchmarks", []) if "error_message" not in b}
        for b in data.get("benchmarks", []):
            if "error_message" in b:
                runs[file[:-5]][b["name"]] = {"error": b["error_message"]}
    return runs, context or {}


def mbps(b):
    return b["bytes_per_second"] / 1e6 if b and "bytes_per_second" in b else None


def fmt(value, digits=0):
    if value is None:
        return "-"
    if isinstance(value, str):
        return value
    return f"{value:,.{digits}f}"


def ratio(a, b):
    return f"{a / b:.2f}x" if a is not None and b else "-"


class Report:
    def __init__(self, folder):
        self.folder = folder
        self.parts = []  # ("h", text) | ("p", text) | ("table", head, rows) | ("img", file, title)

    def heading(self, text):
        self.parts.append(("h", text))

    def para(self, text):
        self.parts.append(("p", text))

    def table(self, head, rows):
        if rows:
            self.parts.append(("table", head, rows))

    def plot(self, name, title, xlabel, ylabel, series, logx=True, logy=False):
        """series: [(label, [(x, y)...])]; writes NAME.png."""
        series = [(label, points) for label, points in series if points]
        if not series:
            return
        data = os.path.join(self.folder, name + ".dat")
        with open(data, "w") as f:
            for label, points in series:
                f.write(f"# {label}\n")
                for x, y in points:
                    f.write(f"{x} {y}\n")
                f.write("\n\n")
        script = [
            "set terminal pngcairo size 900,540 font ',10'",
            f"set output '{os.path.join(self.folder, name + '.png')}'",
            f"set title '{title}'",
            f"set xlabel '{xlabel}'",
            f"set ylabel '{ylabel}'",
            "set key outside right",
            "set grid",
        ]
        if logx:
            script.append("set logscale x 2")
        if logy:
            script.append("set logscale y")
        plots = [f"'{data}' index {i} with linespoints title '{label}'" for i, (label, _) in enumerate(series)]
        script.append("plot " + ", ".join(plots))
        try:
            subprocess.run(["gnuplot"], input="\n".join(script), text=True, check=True)
        except (OSError, subprocess.CalledProcessError) as error:
            self.para(f"(plot {name} not drawn: {error})")
            return
        os.remove(data)
        self.parts.append(("img", name + ".png", title))

    def markdown(self):
        out = []
        for part in self.parts:
            if part[0] == "h":
                out.append(f"## {part[1]}\n")
            elif part[0] == "p":
                out.append(part[1] + "\n")
            elif part[0] == "table":
                _, head, rows = part
                out.append("| " + " | ".join(head) + " |")
                out.append("|" + "|".join("---" for _ in head) + "|")
                for row in rows:
                    out.append("| " + " | ".join(str(c) for c in row) + " |")
                out.append("")
            else:
                out.append(f"![{part[2]}]({part[1]})\n")
        return "\n".join(out)

    def html(self, title):
        out = [f"<!DOCTYPE html><html><head><meta charset='utf-8'><title>{html.escape(title)}</title>",
               "<style>body{font-family:sans-serif;max-width:1100px;margin:2em auto}"
               "table{border-collapse:collapse;margin:1em 0}td,th{border:1px solid #bbb;"
               "padding:2px 8px;text-align:right}th{background:#eee}td:first-child{text-align:left}"
               "</style></head><body>", f"<h1>{html.escape(title)}</h1>"]
        for part in self.parts:
            if part[0] == "h":
                out.append(f"<h2>{html.escape(part[1])}</h2>")
            elif part[0] == "p":
                out.append(f"<p>{html.escape(part[1])}</p>")
            elif part[0] == "table":
                _, head, rows = part
                out.append("<table><tr>" + "".join(f"<th>{html.escape(h)}</th>" for h in head) + "</tr>")
                for row in rows:
                    out.append("<tr>" + "".join(f"<td>{html.escape(str(c))}</td>" for c in row) + "</tr>")
                out.append("</table>")
            else:
                out.append(f"<p><img src='{part[1]}' alt='{html.escape(part[2])}'></p>")
        out.append("</body></html>")
        return "\n".join(out)


def machine(report, context, load_before, load_after):
    cpu = "unknown processor"
    try:
        with open("/proc/cpuinfo") as f:
            names = [line.split(":", 1)[1].strip() for line in f if line.startswith("model name")]
            cpu = f"{names[0]} x {len(names)}" if names else cpu
    except OSError:
        pass
    report.heading("Machine and load")
    report.table(["what", "value"], [
        ["processor", cpu],
        ["kernel", platform.release()],
        ["started", context.get("date", "-")],
        ["load average before the run (1, 5, 15 min)", load_before],
        ["load average after the run", load_after],
        ["benchmark library build", context.get("library_build_type", "-")],
    ])
    report.para("The machine may be shared: only ratios within one run compare.")


def encoders(report, runs):
    r = runs.get("rastenc_bench", {})
    if not r:
        return
    report.heading("Encoders, one core, 4960-pixel lines")
    peers = {"Mode1": "zlib1", "Mode2": "zlib1", "Ls": "CharLS", "Nls": "CharLSNear2"}
    rows = []
    for content in ("photo", "office", "noise"):
        copy = mbps(r.get(f"memcpy/{content}"))
        for form in ("Mode1", "Mode2", "Ls", "Nls"):
            goal = 800 if form in ("Ls", "Nls") else 1000
            for variant in ("", "LastLine"):
                b = r.get(f"{form}{variant}/{content}")
                speed = mbps(b)
                peer = mbps(r.get(f"{peers[form]}/{content}"))
                rows.append([f"{form}{variant}/{content}", fmt(speed), fmt(b.get("ratio") if b else None, 2),
                             peers[form], fmt(peer), ratio(speed, peer), fmt(goal),
                             ratio(speed, goal), fmt(copy), ratio(speed, copy)])
    report.table(["encoder/content", "MB/s", "size ratio", "peer", "peer MB/s", "x peer", "goal MB/s",
                  "x goal", "memcpy MB/s", "x memcpy"], rows)


def width_curve(report, runs):
    r = runs.get("rastenc_width_bench", {})
    if not r:
        return
    report.heading("Encoder throughput against line width (photo rows)")
    series = {}
    for name, b in r.items():
        m = re.match(r"Width/(\w+)/(\d+)$", name)
        if m and mbps(b):
            series.setdefault(m.group(1), []).append((int(m.group(2)), mbps(b)))
    widths = sorted({x for points in series.values() for x, _ in points})
    report.table(["encoder"] + [str(w) for w in widths],
                 [[k] + [fmt(dict(v).get(w)) for w in widths] for k, v in series.items()])
    report.plot("width_curve", "Encoder throughput against line width", "pixels per line", "MB/s",
                list(series.items()))


def page_scaling(report, runs):
    r = runs.get("rastenc_page_bench", {})
    if not r:
        return
    report.heading("A 600 dpi A4 page on 1 to all threads, beside memcpy")
    table, forms = {}, ["Mode1", "Mode2", "Ls", "Nls", "memcpy"]
    for name, b in r.items():
        m = re.match(r"Page/(\w+)/(\d+)/real_time$", name)
        if m and mbps(b):
            table.setdefault(int(m.group(2)), {})[m.group(1)] = mbps(b)
    rows = []
    for threads in sorted(table):
        t = table[threads]
        row = [str(threads)]
        for form in forms[:-1]:
            row += [fmt(t.get(form)), ratio(t.get(form), t.get("memcpy"))]
        rows.append(row + [fmt(t.get("memcpy"))])
    head = ["threads"] + [h for f in forms[:-1] for h in (f"{f} MB/s", "x memcpy")] + ["memcpy MB/s"]
    report.table(head, rows)
    report.plot("page_scaling", "Page encoding against threads", "threads", "MB/s",
                [(f, [(n, table[n][f]) for n in sorted(table) if f in table[n]]) for f in forms])


DIB_PEERS = {
    "SourceCopyPackedToPacked": "PixmanCompositeSrcR8G8B8",
    "MonoSourceOntoPacked": "PixmanA1OntoR8G8B8",
    "PatternCopyPatternBrush": "PixmanRepeatingTile32",
    "OutputBrushSolidSpans": "PixmanSolidFillR8G8B8",
    "Stretch24BitTwice": "PixmanNearestScaleR8G8B8",
}


def mpix(b):
    return b.get("Mpix/s") if b and "Mpix/s" in b else None


def dib_operations(report, runs):
    r = runs.get("dibops_bench", {})
    if r:
        report.heading("DIB operations, 4960 x 256 bands")
        copy = mpix(r.get("BM_MemcpyPackedBand"))
        rows = []
        for op, peer in DIB_PEERS.items():
            fast, plain, p = mpix(r.get(f"BM_{op}/1")), mpix(r.get(f"BM_{op}/0")), mpix(r.get(f"BM_{peer}"))
            rows.append([op, fmt(fast, 1), fmt(plain, 1), ratio(fast, plain), peer, fmt(p, 1),
                         ratio(fast, p), ratio(fast, copy)])
        report.table(["operation", "fast Mpix/s", "plain Mpix/s", "fast x plain", "peer", "peer Mpix/s",
                      "x peer", "x memcpy"], rows)
    r = runs.get("dibops_band_height_bench", {})
    if r:
        report.heading("DIB operations against band height (4960-pixel rows)")
        series = {}
        for name, b in r.items():
            m = re.match(r"BM_(\w+)/(\d+)$", name)
            if m and mpix(b):
                series.setdefault(m.group(1), []).append((int(m.group(2)), mpix(b)))
        copy = dict(series.get("MemcpyPackedBand", []))
        heights = sorted(copy)
        report.table(["operation (Mpix/s, x memcpy)"] + [str(h) for h in heights],
                     [[k] + [f"{fmt(dict(v).get(h), 0)} ({ratio(dict(v).get(h), copy.get(h))})" for h in heights]
                      for k, v in series.items()])
        report.plot("band_height", "DIB operations against band height", "rows per band", "Mpix/s",
                    list(series.items()), logy=True)


def round_trips(report, runs):
    r = runs.get("service_round_trip_bench", {})
    if not r:
        return
    report.heading("Service round trips against a Unix-socket echo")

    def find(prefix, threads=None):
        for name, b in r.items():
            if name.startswith(prefix + "/") and (threads is None or f"threads:{threads}" in name):
                return b
        return None

    rows = []
    for threads in (1, 16):
        echo = find("BM_UnixSocketEcho", threads) or {}
        for req in ("BM_GetError", "BM_GetPortInfo", "BM_GetPrnInfo", "BM_GetErrorKeptMapping", "BM_SetError"):
            b = find(req, threads) or {}
            rows.append([f"{req[3:]}, {threads} threads", fmt(b.get("p50_us"), 1), fmt(echo.get("p50_us"), 1),
                         ratio(b.get("p50_us"), echo.get("p50_us")), fmt(b.get("p99_us"), 1),
                         fmt(echo.get("p99_us"), 1), ratio(b.get("p99_us"), echo.get("p99_us"))])
    echo = find("BM_UnixSocketEchoProcesses") or {}
    for req in ("BM_GetErrorProcesses", "BM_GetPortInfoProcesses", "BM_GetPrnInfoProcesses"):
        b = find(req) or {}
        rows.append([f"{req[3:]}, 16 processes", fmt(b.get("p50_us"), 1), fmt(echo.get("p50_us"), 1),
                     ratio(b.get("p50_us"), echo.get("p50_us")), fmt(b.get("p99_us"), 1),
                     fmt(echo.get("p99_us"), 1), ratio(b.get("p99_us"), echo.get("p99_us"))])
    report.table(["request", "p50 µs", "echo p50 µs", "x echo", "p99 µs", "echo p99 µs", "x echo"], rows)

    curves = {}
    for name, b in r.items():
        m = re.match(r"BM_(\w+)Clients/(\d+)/", name)
        if m and "p50_us" in b:
            curves.setdefault(m.group(1), {})[int(m.group(2))] = b
    if curves:
        report.heading("Round trip against the number of client processes")
        echo = curves.get("UnixSocketEcho", {})
        rows = []
        for n in sorted(echo):
            row = [str(n), fmt(echo[n]["p50_us"], 1), fmt(echo[n]["p99_us"], 1)]
            for req in ("GetError", "GetPortInfo"):
                b = curves.get(req, {}).get(n, {})
                row += [fmt(b.get("p50_us"), 1), ratio(b.get("p50_us"), echo[n]["p50_us"]),
                        fmt(b.get("p99_us"), 1), ratio(b.get("p99_us"), echo[n]["p99_us"])]
            rows.append(row)
        report.table(["clients", "echo p50 µs", "echo p99 µs", "geterror p50", "x echo", "geterror p99", "x echo",
                      "getportinfo p50", "x echo", "getportinfo p99", "x echo"], rows)
        series = []
        for req, points in curves.items():
            for q in ("p50_us", "p99_us"):
                series.append((f"{req} {q[:3]}", [(n, points[n][q]) for n in sorted(points)]))
        report.plot("clients_curve", "Round trip against client processes", "clients", "µs", series, logy=True)


def watch_cost(report, runs):
    r = runs.get("service_watch_bench", {})
    if not r:
        return
    report.heading("The service's cost against watched ports")
    idle_rows = []
    for name, b in r.items():
        m = re.match(r"BM_(IdleService|OpenUnwatchedPorts)(?:/network:(\d))?/", name)
        if not m:
            continue
        what = "no port open" if m.group(1) == "IdleService" else \
            f"32 {'network' if m.group(2) == '1' else 'local'} ports open, none watched"
        if "error" in b:
            idle_rows.append([what, b["error"], "", ""])
        else:
            idle_rows.append([what, fmt(b.get("wakeups_per_s"), 1), fmt(b.get("cpu_ms_per_s"), 3),
                              fmt(b.get("rss_kB"))])
    if idle_rows:
        report.para("The service watching nothing (aim: no wake-ups):")
        report.table(["service", "wake-ups/s", "CPU ms per s", "resident kB"], idle_rows)
    points, errors = {}, []
    for name, b in r.items():
        m = re.match(r"BM_WatchedPorts/network:(\d)/interval_ms:(\d+)/ports:(\d+)/", name)
        if not m:
            continue
        key = ("network" if m.group(1) == "1" else "local", int(m.group(2)))
        if "error" in b:
            errors.append(f"{key[0]} {key[1]} ms, {m.group(3)} ports: {b['error']}")
            continue
        points.setdefault(key, {})[int(m.group(3))] = b
    rows = []
    for (kind, interval), by_ports in sorted(points.items()):
        for n in sorted(by_ports):
            b = by_ports[n]
            rows.append([kind, str(interval), str(n), fmt(b.get("cpu_ms_per_s"), 2), fmt(b.get("rss_kB")),
                         fmt(b.get("wakeups_per_s"), 1), fmt(b.get("wakeups_per_s") / (n * 1000 / interval), 2)])
    report.table(["ports", "interval ms", "watched", "CPU ms per s", "resident kB", "wake-ups/s",
                  "wake-ups per poll"], rows)
    for error in errors:
        report.para("Not measured: " + error)
    for counter, title, unit in (("cpu_ms_per_s", "CPU time against watched ports", "ms of CPU per s"),
                                 ("rss_kB", "Resident memory against watched ports", "kB"),
                                 ("wakeups_per_s", "Wake-ups against watched ports", "per s")):
        report.plot("watch_" + counter, title, "watched ports", unit,
                    [(f"{kind} {interval} ms", [(n, b[counter]) for n, b in sorted(by_ports.items())])
                     for (kind, interval), by_ports in sorted(points.items())])


def others(report, runs):
    for program in ("platform_profile_bench", "wmkdraw_bench", "lptbidi_stream_bench"):
        r = runs.get(program, {})
        if not r:
            continue
        report.heading(program)
        rows = []
        for name, b in r.items():
            if "error" in b:
                rows.append([name, b["error"], "", ""])
                continue
            extra = ", ".join(f"{k}={fmt(v, 2)}" for k, v in b.items()
                              if isinstance(v, (int, float)) and k not in (
                                  "real_time", "cpu_time", "iterations", "repetitions", "repetition_index",
                                  "threads", "family_index", "per_family_instance_index"))
            rows.append([name, fmt(b.get("real_time"), 1), b.get("time_unit", ""), extra])
        report.table(["benchmark", "time", "unit", "counters"], rows)


def main():
    folder, load_before, load_after = sys.argv[1], sys.argv[2], sys.argv[3]
    runs, context = load(os.path.join(folder, "json"))
    report = Report(folder)
    machine(report, context, load_before, load_after)
    for area in (encoders, width_curve, page_scaling, dib_operations, round_trips, watch_cost, others):
        area(report, runs)
    title = "Benchmark report"
    with open(os.path.join(folder, "report.md"), "w") as f:
        f.write(f"# {title}\n\n" + report.markdown())
    with open(os.path.join(folder, "report.html"), "w") as f:
        f.write(report.html(title))
    print(os.path.join(folder, "report.md"))
    print(os.path.join(folder, "report.html"))


if __name__ == "__main__":
    main()
