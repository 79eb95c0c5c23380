/*
 * Fills a file with made-up log records until a byte target is reached, and puts the machine's
 * load into a line of text. GenerateLog draws every varying part of a record from one seeded
 * generator, formats it into fixed stack buffers in the chosen layout, and adds up bytes and
 * records as it writes. Its clock is a running millisecond count, so stamps never step back until
 * the day of the month wraps.
 */
#include "loggen.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {
// Repeats weigh the draw: three of eight records are "Info", two are "Trace". The draws below use
// literal table sizes, so a table and its modulus must change together.
const char* const kTypes[] = {"Info", "Info", "Info", "Trace", "Trace", "Warning", "Error", "Flow Trace"};
const char* const kSystems[] = {"srv1", "srv2", "gateway", "connector-db", "connector-mail"};
const char* const kSubsystems[] = {"Connector.Db", "Collaboration", "Server.Repository", "Mapping", "Scheduler"};
const char* const kObjects[] = {"Customer", "Order", "Invoice", "Item", "Shipment"};
// Each text takes exactly three unsigned values, because one snprintf call serves them all.
const char* const kTexts[] = {
    "Order %u processed for customer %u in %u ms",
    "Connection to the database was re-established after %u attempts (%u ms, pool %u)",
    "Business object %u moved to the next state; %u subscribers notified in %u ms",
    "Time-out while waiting for reply %u from connector, retry %u of %u",
    "Mapping of attribute %u failed: value out of range, default used (%u/%u)",
};
}  // namespace

long long GenerateLog(const std::string& path, int format, std::uint64_t bytes, unsigned seed) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return -1;
    std::setvbuf(out, nullptr, _IOFBF, 1 << 20);
    std::mt19937 rng(seed);
    std::uint64_t written = 0;
    long long records = 0;
    char line[4096], mesg[512], dump[512];
    if (format == 3)
        written += std::fprintf(out, "[Version:3.0.0]\r\n");
    std::uint64_t ms = 0;
    // The target is tested between records, so the last one is always whole and may run past it.
    // The 17-byte version line of format 3 counts too: a target of 17 or less gives no records.
    while (written < bytes) {
        ms += rng() % 400;
        const unsigned sec = static_cast<unsigned>(ms / 1000), msec = static_cast<unsigned>(ms % 1000);
        // At ms = 90061500, sec is 90061 and the stamp reads day 2, 01:01:01.500. Days stay within
        // 1 to 28.
        const unsigned day = 1 + (sec / 86400) % 28, hour = (sec / 3600) % 24, min = (sec / 60) % 60, s = sec % 60;
        const char* type = kTypes[rng() % 8];
        const char* system = kSystems[rng() % 5];
        const unsigned msgId = 1000 + rng() % 4000;
        std::snprintf(mesg, sizeof mesg, kTexts[rng() % 5], unsigned(rng() % 1000000), unsigned(rng() % 10000),
                      unsigned(rng() % 500));
        const char* bo = kObjects[rng() % 5];
        const bool withDump = rng() % 100 == 0;
        if (withDump)
            std::snprintf(dump, sizeof dump, "StartBO:%s>\r\n  Id = %u\r\n  Name = Name %u\r\nEndBO:%s>", bo,
                          unsigned(rng() % 100000), unsigned(rng() % 1000), bo);
        int n;
        if (format == 3) {
            n = std::snprintf(line, sizeof line,
                              "[Time:2024/02/%02u %02u:%02u:%02u.%03u] [System:%s] [Type:%s] [MsgID:%u] [SS:%s] "
                              "[FID:flow-%06u-%s] [Thread:Worker-%u (0x%04x)] [BO:%s] [Mesg:%s] %s%s%s\r\n",
                              day, hour, min, s, msec, system, type, msgId, kSubsystems[rng() % 5],
                              unsigned(rng() % 1000000), bo, unsigned(rng() % 32), unsigned(rng() % 65536), bo,
                              mesg, withDump ? "[BOD:" : "", withDump ? dump : "", withDump ? "] " : "");
        } else if (format == 2) {
            n = std::snprintf(line, sizeof line, "[2024/02/%02u %02u:%02u:%02u.%03u] [%s] %s %u: %s%s%s\r\n", day,
                              hour, min, s, msec, system, type, msgId, mesg, withDump ? " " : "",
                              withDump ? dump : "");
        } else {
            n = std::snprintf(line, sizeof line, "2024/02/%02u %02u:%02u:%02u.%03u: %s: %s%s%s\r\n", day, hour,
                              min, s, msec, type, mesg, withDump ? " " : "", withDump ? dump : "");
        }
        if (n <= 0 || std::fwrite(line, 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n)) {
            std::fclose(out);
            return -1;
        }
        written += static_cast<std::uint64_t>(n);
        ++records;
    }
    // Closing flushes what is still buffered, so a full disk may show only here.
    return std::fclose(out) == 0 ? records : -1;
}

std::string LoadAverage() {
    // The zeros are printed when getloadavg delivers nothing.
    double load[3] = {0, 0, 0};
    ::getloadavg(load, 3);
    char text[64];
    std::snprintf(text, sizeof text, "load average %.1f %.1f %.1f", load[0], load[1], load[2]);
    return text;
}
