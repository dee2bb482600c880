#pragma once
// Log lines of the usual mix for the benchmarks: about 80 bytes a line, about
// seven in ten starting with a ten-digit Unix time that creeps forward. The
// same lines on every machine.

#include <cstdint>
#include <iterator>
#include <random>
#include <algorithm>
#include <string>
#include <vector>

namespace tavrolin::bench {

namespace detail {

// `count` lines: seven in ten a creeping Unix time and one of `messages`,
// the others one of `others`; all padded with dots to 80 bytes.
template <std::size_t M, std::size_t O>
std::vector<std::string> MakeLines(std::size_t count, const char* const (&messages)[M],
                                   const char* const (&others)[O]) {
    std::mt19937 rng(20100222);
    std::vector<std::string> lines;
    lines.reserve(count);
    std::uint32_t stamp = 1266822000;
    for (std::size_t i = 0; i < count; ++i) {
        std::string line;
        if (rng() % 10 < 7) {
            stamp += rng() % 5;
            line = std::to_string(stamp) + messages[rng() % M];
        } else {
            line = others[rng() % O];
        }
        if (line.size() < 80) line.resize(80, '.');
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace detail

inline std::vector<std::string> MakeLogLines(std::size_t count) {
    static constexpr const char* kMessages[] = {
        " INFO  http: GET /api/v1/orders?page=2 200 12ms",
        " WARN  db: slow query on table events took 1543 ms",
        " ERROR auth: token expired for user 4711, refresh refused",
        " DEBUG cache: hit ratio 0.93 over the last 60 s",
    };
    static constexpr const char* kOtherLines[] = {
        "    at com.example.Service.handle(Service.java:118)",
        "Traceback (most recent call last): File \"worker.py\", line 42",
        "---------------------------------------------------------------",
    };
    return detail::MakeLines(count, kMessages, kOtherLines);
}

// The same mix written in Chinese, in UTF-8, with about a third of each
// line's characters Chinese.
inline std::vector<std::string> MakeChineseLogLines(std::size_t count) {
    static constexpr const char* kMessages[] = {
        " 信息 订单服务: GET /api/v1/orders?page=2 返回 200 用时 12 毫秒",
        " 警告 数据库: 表 events 慢查询 用时 1543 毫秒",
        " 错误 认证: 用户 4711 的令牌已过期, 拒绝刷新",
        " 调试 缓存: 最近 60 秒命中率 0.93",
    };
    static constexpr const char* kOtherLines[] = {
        "    在 com.example.Service.handle(Service.java:118)",
        "堆栈跟踪 (最近一次调用): 文件 \"worker.py\", 第 42 行",
        "---------------------------------------------------------------",
    };
    return detail::MakeLines(count, kMessages, kOtherLines);
}

// A log as users have them: the Chinese mix above, one stamped line in four
// with a millisecond stamp (13 digits) instead of a ten-digit one.
inline std::vector<std::string> MakeRealisticLogLines(std::size_t count) {
    std::vector<std::string> lines = MakeChineseLogLines(count);
    std::size_t stamped = 0;
    for (std::string& line : lines) {
        const bool stamp = line.size() > 10 &&
                           std::all_of(line.begin(), line.begin() + 10, [](char c) { return c >= '0' && c <= '9'; });
        if (stamp && stamped++ % 4 == 3) line.insert(10, "417");
    }
    return lines;
}

}  // namespace tavrolin::bench
