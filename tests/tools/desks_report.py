#!/usr/bin/env python3
"""Sums up the results files of many qvt-desk-driver processes against what the database holds.

    desks_report.py RESULTS_DIR OLT_ROWS CUSTOMER_IDS [--out FILE] [--label TEXT] [--load-before TEXT]
                    [--check] [--expect-busy]

OLT_ROWS: the bound inner-VLAN rows of the desks' customers, "id|site|outer|inner" a line;
CUSTOMER_IDS: the ids of the desks' stored customer rows, one a line (both from psql -At).
Prints a JSON summary (and writes it to --out): actions per second, p50/p99 times per action,
outcomes, the messages shown, double allocations and what the desks were told against the
database. With --check it exits 1, saying why, unless every action succeeded, was refused by
the pool or showed the busy message, no message carries other text, nothing was allocated
twice or stored untold, and every desk searched and loaded again after the load
(--expect-busy: and the busy message was seen at least once).
"""
import argparse
import glob
import json
import os
import sys

BUSY = "THE DATABASE SERVER IS BUSY, PLEASE TRY AGAIN."


def percentile(values, p):
    if not values:
        return None
    values = sorted(values)
    k = min(len(values) - 1, max(0, int(round(p / 100.0 * len(values) + 0.5)) - 1))
    return round(values[k], 2)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("results")
    ap.add_argument("olt_rows")
    ap.add_argument("customer_ids")
    ap.add_argument("--out")
    ap.add_argument("--label", default="")
    ap.add_argument("--load-before", default="", help="/proc/loadavg when the run began")
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--expect-busy", action="store_true")
    args = ap.parse_args()

    desks = []
    for path in sorted(glob.glob(os.path.join(args.results, "*.json"))):
        with open(path) as f:
            desks.append(json.load(f))

    problems = []
    outcomes = {}
    times = {}
    messages = {}
    told = []
    seconds = 0.0
    for d in desks:
        seconds = max(seconds, d.get("seconds", 0.0))
        for name, a in d["actions"].items():
            o = outcomes.setdefault(name, {"ok": 0, "refused": 0, "busy": 0, "failed": 0})
            for k in o:
                o[k] += a[k]
            times.setdefault(name, []).extend(a["millis"])
        for text, n in d["messages"].items():
            messages[text] = messages.get(text, 0) + n
        told.extend(d.get("registered", []))

    # Desks that did nothing but wait for a connection while the others worked.
    locked_out = sum(1 for d in desks if not any(a["ok"] + a["refused"] for a in d["actions"].values()))

    again_failed = 0
    for i, d in enumerate(desks):
        again = d.get("again")
        if again is None:
            continue
        bad = [f"{name}: {a}" for name, a in again["actions"].items() if a["busy"] or a["failed"]]
        if bad or not again.get("searched_and_loaded"):
            again_failed += 1
            problems.append(f"desk {i} did not work again after the load: {bad} {again['messages']}")
        for text, n in again["messages"].items():
            messages[text] = messages.get(text, 0) + n

    # What the database holds for the desks' customers.
    rows = {}
    doubles = 0
    with open(args.olt_rows) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            cid, site, outer, inner = line.split("|")
            if cid in rows:
                doubles += 1
            rows[cid] = (site, outer, inner)
    with open(args.customer_ids) as f:
        stored = [l.strip() for l in f if l.strip()]
    told_ids = {t["id"] for t in told}
    wrong_vlan = [t["id"] for t in told if rows.get(t["id"]) != (t["site"], t["outer_vlan"], t["inner_vlan"])]
    untold = sorted(set(stored) - told_ids) + sorted(set(rows) - told_ids)
    not_stored = sorted(told_ids - set(stored))
    vlan_pairs = {}
    for cid, key in rows.items():
        vlan_pairs.setdefault(key, []).append(cid)
    shared_vlans = sum(1 for ids in vlan_pairs.values() if len(ids) > 1)

    all_times = [t for ts in times.values() for t in ts]
    completed = sum(o["ok"] + o["refused"] for o in outcomes.values())
    summary = {
        "label": args.label,
        "desks": len(desks),
        "seconds": round(seconds, 2),
        "actions": sum(sum(o.values()) for o in outcomes.values()),
        "actions_completed": completed,
        "actions_per_second": round(completed / seconds, 1) if seconds else None,
        "busy": sum(o["busy"] for o in outcomes.values()),
        "errors": sum(o["failed"] for o in outcomes.values()),
        "p50_ms": percentile(all_times, 50),
        "p99_ms": percentile(all_times, 99),
        "by_action": {
            name: dict(outcomes[name], p50_ms=percentile(times[name], 50), p99_ms=percentile(times[name], 99))
            for name in sorted(outcomes)
        },
        "registered": len(told),
        "double_allocations": doubles + shared_vlans,
        "told_wrong_vlan": len(wrong_vlan),
        "stored_untold": len(untold),
        "told_not_stored": len(not_stored),
        "desks_not_working_again": again_failed,
        "desks_locked_out": locked_out,
        "messages": messages,
        "load_before": args.load_before,
        "load_after": open("/proc/loadavg").read().strip() if os.path.exists("/proc/loadavg") else "",
    }

    if summary["errors"]:
        problems.append(f"{summary['errors']} actions failed otherwise than busy")
    other = {t: n for t, n in messages.items() if t != BUSY}
    if other:
        problems.append(f"messages other than the busy message: {other}")
    if summary["double_allocations"] or wrong_vlan or untold or not_stored:
        problems.append(f"allocations: doubles {summary['double_allocations']}, told a wrong VLAN {wrong_vlan[:5]}, "
                        f"stored untold {untold[:5]}, told but not stored {not_stored[:5]}")
    if args.expect_busy and not summary["busy"]:
        problems.append("the busy message was never shown: the server was never full")
    if not told:
        problems.append("no desk registered a customer")

    text = json.dumps(summary, indent=2, sort_keys=True)
    print(text)
    if args.out:
        with open(args.out, "w") as f:
            f.write(text + "\n")
    if args.check and problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
