#!/bin/bash
# stelk exports of large projects beside their peers, each pair measured in the same run:
#   1. 1,000,000 cloud points + 100,000 segments, DXF R2010: against ezdxf writing the same
#      entities, and against dd copying the same bytes with fsync;
#   2. 100,000 and 200,000 segments, DXF R2010: seconds, microseconds per geometry;
#   3. 10,000,000 cloud points, DXF R2010: peak memory per point beyond an empty export, and dd;
#      the same points in DWG R2000 and R2004: their peak memory per point;
#   4. 1,000,000 cloud points, DWG R2000 and R2004: against the DXF save of the same drawing.
# Usage: bench/stelk_export_bench.sh BIN_DIR [WORK_DIR] [SCALE]
#   BIN_DIR holds stelk and make-sample-project; SCALE (default 1) divides every count, for a
#   quick run. RUNS (default 3) runs of stelk and dd each give their median, for a shared
#   machine; ezdxf, the slow peer, runs EZDXF_RUNS times (default 1).
#   Needs sqlite3, /usr/bin/python3 with ezdxf and numpy, GNU time and dd.
set -euo pipefail

bin=$(cd "${1:?usage: stelk_export_bench.sh BIN_DIR [WORK_DIR] [SCALE]}" && pwd)
work=${2:-$(mktemp -d)}
scale=${3:-1}
runs=${RUNS:-3}
ezdxf_runs=${EZDXF_RUNS:-1}
mkdir -p "$work"
cd "$work"
py=/usr/bin/python3
export MARVANE_STELK_NO_WAIT=1

points1m=$((1000000 / scale))
points10m=$((10000000 / scale))
segments100k=$((100000 / scale))
segments200k=$((200000 / scale))

# A cloud side file of N points: 28-byte records of x, y, z, red, green, blue and a pad byte.
make_cloud() { # file points
    "$py" - "$1" "$2" <<'EOF'
import sys, numpy as np
path, n = sys.argv[1], int(sys.argv[2])
rng = np.random.default_rng(19)
record = np.dtype([("xyz", "<f8", 3), ("rgb", "u1", 3), ("pad", "u1")])
with open(path, "wb") as out:
    for start in range(0, n, 1 << 20):
        count = min(1 << 20, n - start)
        chunk = np.zeros(count, dtype=record)
        chunk["xyz"] = rng.uniform(-50, 50, (count, 3))
        chunk["rgb"] = rng.integers(0, 256, (count, 3), dtype=np.uint8)
        chunk.tofile(out)
EOF
}

# A project with the sample's tables, holding only N segments and the clouds named.
make_project() { # file segments cloud-files... ; file type and version from $type/$version
    local file=$1 segments=$2
    shift 2
    rm -f "$file"
    "$bin/make-sample-project" "$file" >/dev/null
    rm -f sample-*.bin
    local matrix="( 1.000000000000000000  0.000000000000000000  0.000000000000000000  0.000000000000000000  0.000000000000000000  1.000000000000000000  0.000000000000000000  0.000000000000000000  0.000000000000000000  0.000000000000000000  1.000000000000000000  0.000000000000000000  0.000000000000000000  0.000000000000000000  0.000000000000000000  1.000000000000000000 )"
    {
        echo "BEGIN;"
        echo "DELETE FROM geometry; DELETE FROM segment; DELETE FROM cloud;"
        echo "UPDATE header SET customParameters='FileType=''$type'' OutVersion=''$version''';"
        echo "INSERT INTO layers(name, color) VALUES('Bench', '(R=30, G=120, B=220)');"
        [ "$segments" -gt 0 ] && echo "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $segments)
              INSERT INTO segment(rowid, length, normalX, normalY, normalZ, extremity1X,
                  extremity1Y, extremity1Z, extremity2X, extremity2Y, extremity2Z)
              SELECT i, '1.000000000000000000', '1.000000000000000000', '0.000000000000000000',
                  '0.000000000000000000', printf('%.18f', i * 0.001), printf('%.18f', i * 0.002),
                  '0.000000000000000000', printf('%.18f', i * 0.001 + 1),
                  printf('%.18f', i * 0.002), '0.500000000000000000' FROM n;"
        [ "$segments" -gt 0 ] && echo "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $segments)
              INSERT INTO geometry(rowid, name, classType, color, position, centerX, centerY,
                  centerZ, standardDeviation, layerID, classId)
              SELECT i, 'segment ' || i, 'Segment', '(R=200, G=30, B=30)', '$matrix',
                  '0.000000000000000000', '0.000000000000000000', '0.000000000000000000',
                  '0.002000000000000000', (SELECT max(rowid) FROM layers), i FROM n;"
        local id=$((segments + 1))
        for cloud in "$@"; do
            echo "INSERT INTO cloud(fileURI) VALUES('$work/$cloud');"
            echo "INSERT INTO geometry(rowid, name, classType, color, position, centerX, centerY,
                  centerZ, standardDeviation, layerID, classId)
                  VALUES($id, 'cloud', 'Cloud', '(R=255, G=255, B=255)', '$matrix', '0', '0', '0',
                  '0', (SELECT max(rowid) FROM layers), (SELECT max(rowid) FROM cloud));"
            id=$((id + 1))
        done
        echo "COMMIT;"
    } | sqlite3 "$file"
}

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs stelk $runs times on a copy of the project (opening a project may rewrite it); sets
# the medians $seconds and $peak_kb, and $bytes of the drawing.
run_stelk() { # project output
    local all=""
    for _ in $(seq "$runs"); do
        cp "$1" run.orvel
        rm -f "$2"
        /usr/bin/time -f "%e %M" -o time.txt "$bin/stelk" run.orvel "$2" >stelk.log
        tail -n 1 stelk.log | grep -qx "\[END\]" && ! grep -q "^\[ERROR\]" stelk.log ||
            { echo "stelk failed:"; cat stelk.log; exit 1; }
        all+="$(cat time.txt)"$'\n'
    done
    seconds=$(echo -n "$all" | cut -d' ' -f1 | median)
    peak_kb=$(echo -n "$all" | cut -d' ' -f2 | median)
    bytes=$(stat -c %s "$2")
}

# dd copying the drawing's bytes with fsync, $runs times; sets their median $dd_seconds.
run_dd() { # file
    local start end all=""
    for _ in $(seq "$runs"); do
        start=$(date +%s.%N)
        dd if="$1" of=dd.copy bs=1M conv=fsync status=none
        end=$(date +%s.%N)
        all+="$(echo "$end - $start" | bc -l)"$'\n'
        rm -f dd.copy
    done
    dd_seconds=$(echo -n "$all" | median)
}

# ezdxf writing the same entities as stelk: a POINT with its true colour per cloud point, a
# LINE per segment, on one layer, saved as R2010; sets the median $ezdxf_seconds.
run_ezdxf() { # segments cloud-file
    local all=""
    for _ in $(seq "$ezdxf_runs"); do
        all+="$(ezdxf_once "$@")"$'\n'
    done
    ezdxf_seconds=$(echo -n "$all" | median)
}

ezdxf_once() { # segments cloud-file; prints the seconds
    "$py" - "$1" "$work/$2" <<'EOF'
import sys, time, numpy as np, ezdxf
segments, cloud = int(sys.argv[1]), sys.argv[2]
record = np.dtype([("xyz", "<f8", 3), ("rgb", "u1", 3), ("pad", "u1")])
points = np.fromfile(cloud, dtype=record)
start = time.monotonic()
doc = ezdxf.new("R2010")
doc.layers.add("Bench", true_color=ezdxf.rgb2int((30, 120, 220)))
msp = doc.modelspace()
for i in range(1, segments + 1):
    line = msp.add_line((i * 0.001, i * 0.002, 0), (i * 0.001 + 1, i * 0.002, 0.5),
                        dxfattribs={"layer": "Bench"})
    line.rgb = (200, 30, 30)
for p in points:
    point = msp.add_point(tuple(p["xyz"]), dxfattribs={"layer": "Bench"})
    point.rgb = tuple(int(c) for c in p["rgb"])
doc.saveas("ezdxf.dxf")
print(time.monotonic() - start)
EOF
    rm -f ezdxf.dxf
}

ratio() { echo "scale=1; $1 / $2" | bc -l; }

echo "# making the projects in $work"
make_cloud cloud1m.bin "$points1m"
make_cloud cloud10m.bin "$points10m"
type=DXF version=R24Version
make_project mixed.orvel "$segments100k" cloud1m.bin
make_project seg100k.orvel "$segments100k"
make_project seg200k.orvel "$segments200k"
make_project points10m.orvel 0 cloud10m.bin
make_project empty.orvel 0
type=DWG version=R15Version make_project points1m-r2000.orvel 0 cloud1m.bin
type=DWG version=R15Version make_project points10m-r2000.orvel 0 cloud10m.bin
type=DWG version=R18Version make_project points10m-r2004.orvel 0 cloud10m.bin
type=DWG version=R18Version make_project points1m-r2004.orvel 0 cloud1m.bin
make_project points1m-dxf.orvel 0 cloud1m.bin

echo "# 1. $points1m points + $segments100k segments, DXF R2010"
run_stelk mixed.orvel mixed.dxf
run_dd mixed.dxf
run_ezdxf "$segments100k" cloud1m.bin
echo "stelk ${seconds} s, ${peak_kb} KB peak, ${bytes} bytes; ezdxf ${ezdxf_seconds} s;" \
    "dd ${dd_seconds} s"
echo "ratio ezdxf / stelk: $(ratio "$ezdxf_seconds" "$seconds") (goal at least 50)"
echo "ratio stelk / dd: $(ratio "$seconds" "$dd_seconds") (goal at most 5)"

echo "# 2. segments, DXF R2010"
for project in seg100k seg200k; do
    run_stelk $project.orvel $project.dxf
    count=$([ $project = seg100k ] && echo "$segments100k" || echo "$segments200k")
    echo "$count segments: stelk ${seconds} s ($(echo "scale=1; $seconds * 1000000 / $count" |
        bc -l) us per geometry), ${peak_kb} KB peak (goal for 100,000: under 0.5 s)"
done

echo "# 3. $points10m points, DXF R2010"
run_stelk empty.orvel empty.dxf
base_kb=$peak_kb
run_stelk points10m.orvel points10m.dxf
run_dd points10m.dxf
echo "stelk ${seconds} s, ${peak_kb} KB peak (empty export ${base_kb} KB); dd ${dd_seconds} s"
echo "bytes per point beyond the empty export: $(echo "scale=1; ($peak_kb - $base_kb) * 1024 / \
$points10m" | bc -l) (goal at most 40)"
echo "ratio stelk / dd: $(ratio "$seconds" "$dd_seconds")"
for v in r2000 r2004; do
    run_stelk points10m-$v.orvel points10m-$v.dwg
    echo "DWG $v: ${seconds} s, ${peak_kb} KB peak; bytes per point beyond the empty export:" \
        "$(echo "scale=1; ($peak_kb - $base_kb) * 1024 / $points10m" | bc -l) (goal at most 40)"
done
rm -f points10m-r2000.dwg points10m-r2004.dwg

echo "# 4. $points1m points, DWG R2000 and R2004 against DXF R2010"
run_stelk points1m-dxf.orvel points1m.dxf
dxf_seconds=$seconds
echo "DXF: ${seconds} s, ${peak_kb} KB peak, ${bytes} bytes"
for v in r2000 r2004; do
    run_stelk points1m-$v.orvel points1m-$v.dwg
    echo "DWG $v: ${seconds} s, ${peak_kb} KB peak ($(echo "scale=1; ($peak_kb - $base_kb) * \
1024 / $points1m" | bc -l) bytes per point), ${bytes} bytes;" \
        "ratio DWG / DXF: $(ratio "$seconds" "$dxf_seconds") (goal at most 1.3)"
done
