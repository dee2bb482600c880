// Writes the logs the time benchmark of scripts/bench-cli reads, and the model
// it checks tavrolin-cli's --merge against. Plain C++ with no library of the
// project, so that the model shares no code with what it checks.
//
//   time_log log BYTES OUT [FIRST] [DISORDER]
//       about BYTES of log lines: nine in ten start with a ten-digit Unix time
//       from FIRST on (default 1266822000) over about a day per GiB, up to
//       DISORDER seconds (default 3) before the latest; the others are
//       continuation lines (stack traces, a continued message).
//   time_log split N BYTES PREFIX
//       N logs of about BYTES in all, each in time order, named PREFIX0 ...
//   time_log merge FILE...
//       the records of the FILEs (a line whose first ten bytes are digits
//       starts one; lines before a file's first one form a record with no
//       time) merged by time, equal times in the order of the FILEs.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// A fixed generator: the same file on every machine.
struct Random {
    std::uint64_t state;
    std::uint64_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    std::uint64_t Below(std::uint64_t n) { return Next() % n; }
};

const char* const kLevels[] = {"INFO ", "INFO ", "INFO ", "WARN ", "ERROR", "DEBUG"};
const char* const kTexts[] = {
    "http: GET /api/v1/orders?page=2 200 in 12ms",
    "db: slow query on table events took 1.2s",
    "auth: token expired for user 4711, refresh refused",
    "cache: hit ratio over the last minute 0.93",
    "http: POST /api/v1/payments 201 in 48ms",
    "worker: job 88121 finished, 3 retries",
};
const char* const kContinued[] = {
    "    at com.example.orders.Service.handle(Service.java:217)",
    "    at com.example.http.Router.dispatch(Router.java:88)",
    "Caused by: java.io.IOException: connection reset by peer",
    "  continued: payload={\"id\": 42, \"items\": [1, 2, 3]}",
};

void AppendNumber(std::string& out, std::uint64_t value, int width) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 || n < width);
    while (n > 0) out += digits[--n];
}

// Writes about `bytes` of lines to `out`: stamps from `first`, spaced so that
// a GiB covers about a day, each up to `disorder` seconds before the latest.
void WriteLog(std::FILE* out, std::uint64_t bytes, std::int64_t first, int disorder, std::uint64_t seed) {
    Random random{seed * 0x9E3779B97F4A7C15ULL + 1};
    // About 90 bytes a line: 86,400 s per 12M lines.
    const std::uint64_t lines = bytes / 90 + 1;
    const double perLine = 86400.0 * (static_cast<double>(bytes) / (1 << 30)) / static_cast<double>(lines);
    double clock = static_cast<double>(first);
    std::string buffer;
    buffer.reserve(1 << 20);
    std::uint64_t written = 0;
    while (written < bytes) {
        buffer.clear();
        while (buffer.size() < (1 << 20) - 256) {
            if (random.Below(10) == 0) {
                buffer += kContinued[random.Below(4)];
            } else {
                clock += perLine * 10 / 9 * 2 * static_cast<double>(random.Below(1000)) / 1000;
                auto stamp = static_cast<std::int64_t>(clock);
                if (disorder > 0 && random.Below(8) == 0)
                    stamp -= static_cast<std::int64_t>(random.Below(static_cast<std::uint64_t>(disorder) + 1));
                AppendNumber(buffer, static_cast<std::uint64_t>(stamp), 10);
                buffer += ' ';
                buffer += kLevels[random.Below(6)];
                buffer += " [worker-";
                AppendNumber(buffer, random.Below(16), 1);
                buffer += "] ";
                buffer += kTexts[random.Below(6)];
                buffer += " req=";
                AppendNumber(buffer, random.Below(100000000), 8);
            }
            buffer += '\n';
        }
        std::fwrite(buffer.data(), 1, buffer.size(), out);
        written += buffer.size();
    }
}

struct Input {
    std::ifstream file;
    std::string line;  // the first line of the next record
    bool more = false;
    bool timed = false;
    std::string time;
};

bool Stamped(const std::string& line) {
    if (line.size() < 10) return false;
    for (int i = 0; i < 10; ++i)
        if (line[i] < '0' || line[i] > '9') return false;
    return true;
}

int Merge(int count, char** names) {
    std::vector<Input> inputs(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Input& in = inputs[static_cast<std::size_t>(i)];
        in.file.open(names[i], std::ios::binary);
        if (!in.file) {
            std::cerr << "cannot open " << names[i] << '\n';
            return 1;
        }
        in.more = static_cast<bool>(std::getline(in.file, in.line));
        in.timed = in.more && Stamped(in.line);
        if (in.timed) in.time = in.line.substr(0, 10);
    }
    std::string out;
    for (;;) {
        Input* best = nullptr;
        for (Input& in : inputs) {
            if (!in.more) continue;
            if (best == nullptr || (!in.timed && best->timed) || (in.timed && best->timed && in.time < best->time))
                best = &in;
        }
        if (best == nullptr) break;
        do {
            out += best->line;
            out += '\n';
            best->more = static_cast<bool>(std::getline(best->file, best->line));
        } while (best->more && !Stamped(best->line));
        best->timed = true;
        if (best->more) best->time = best->line.substr(0, 10);
        if (out.size() > (1 << 20)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "log" && argc >= 4) {
        std::FILE* out = std::fopen(argv[3], "wb");
        if (out == nullptr) return 1;
        const std::int64_t first = argc > 4 ? std::atoll(argv[4]) : 1266822000;
        const int disorder = argc > 5 ? std::atoi(argv[5]) : 3;
        WriteLog(out, std::strtoull(argv[2], nullptr, 10), first, disorder, 1);
        return std::fclose(out) == 0 ? 0 : 1;
    }
    if (mode == "split" && argc == 5) {
        const int n = std::atoi(argv[2]);
        const std::uint64_t bytes = std::strtoull(argv[3], nullptr, 10);
        for (int i = 0; i < n; ++i) {
            std::FILE* out = std::fopen((std::string(argv[4]) + std::to_string(i)).c_str(), "wb");
            if (out == nullptr) return 1;
            // Each file spans the same day, in order, at its own pace.
            WriteLog(out, bytes / static_cast<std::uint64_t>(n), 1266822000, 0, static_cast<std::uint64_t>(i) + 2);
            if (std::fclose(out) != 0) return 1;
        }
        return 0;
    }
    if (mode == "merge" && argc >= 3) return Merge(argc - 2, argv + 2);
    std::cerr << "usage: time_log log BYTES OUT [FIRST] [DISORDER] | split N BYTES PREFIX | merge FILE...\n";
    return 2;
}
