// Builds the database files installed with the program from their text sources: the template year
// file from its schema script, and the postal source dbPost.mdb from a tab-separated list.
//
//   mkdata schema <script.sql> <out>    runs the script on a new, empty database
//   mkdata post <list.txt> <out>        table post, one row per line: zipcode, sido, gugun, dong, bunji
//
// The file is built under a temporary name and renamed at the end, so a failed build never leaves a
// half-made file where the program (or the next build step) would take it for a good one.
#include "SqliteTool.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tools::Connection;
using tools::Failure;
using tools::removeQuietly;
using tools::Statement;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure { "cannot read " + path };
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}


// Builds `out` through `fill` on a fresh database under a temporary name; the finished file replaces
// `out` in one rename, and a failure removes everything the attempt wrote.
void buildFile(const std::string& out, const std::function<void(Connection&)>& fill)
{
    const fs::path target(out);
    const fs::path temp(out + ".part");
    const fs::path journal(out + ".part-journal");
    removeQuietly(temp);
    removeQuietly(journal);
    try {
        {
            Connection db(temp.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            db.exec("BEGIN");
            fill(db);
            db.exec("COMMIT");
        }
        fs::rename(temp, target);
    } catch (...) {
        removeQuietly(temp);
        removeQuietly(journal);
        throw;
    }
}

void buildSchema(const std::string& scriptPath, const std::string& out)
{
    const std::string script = readFile(scriptPath);
    buildFile(out, [&](Connection& db) {
        try {
            db.exec(script);
        } catch (const Failure& f) {
            throw Failure { scriptPath + ": " + f.message };
        }
    });
}

std::vector<std::string_view> splitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

// The old postal codes: three digits, "-", three digits.
bool isZipCode(std::string_view code)
{
    if (code.size() != 7 || code[3] != '-') return false;
    for (size_t i = 0; i < code.size(); ++i)
        if (i != 3 && (code[i] < '0' || code[i] > '9')) return false;
    return true;
}

void buildPost(const std::string& listPath, const std::string& out)
{
    const std::string text = readFile(listPath);
    buildFile(out, [&](Connection& db) {
        db.exec(R"(CREATE TABLE "post" (
    "zipcode" TEXT(7) COLLATE NOCASE CONSTRAINT "size" CHECK (length("zipcode") <= 7),
    "sido" TEXT(40) COLLATE NOCASE CONSTRAINT "size" CHECK (length("sido") <= 40),
    "gugun" TEXT(40) COLLATE NOCASE CONSTRAINT "size" CHECK (length("gugun") <= 40),
    "dong" TEXT(60) COLLATE NOCASE CONSTRAINT "size" CHECK (length("dong") <= 60),
    "bunji" TEXT(60) COLLATE NOCASE CONSTRAINT "size" CHECK (length("bunji") <= 60)
))");
        Statement insert(db, R"(INSERT INTO "post" VALUES (?, ?, ?, ?, ?))");

        std::string_view rest(text);
        if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
        int lineNo = 0;
        int rows = 0;
        while (!rest.empty()) {
            const size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            ++lineNo;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.empty() || line.front() == '#') continue;

            const auto where = [&] { return listPath + ":" + std::to_string(lineNo) + ": "; };
            const std::vector<std::string_view> fields = splitTabs(line);
            if (fields.size() < 4 || fields.size() > 5)
                throw Failure { where() + "expected 5 tab-separated fields, found "
                    + std::to_string(fields.size()) };
            if (!isZipCode(fields[0]))
                throw Failure { where() + "postal code \"" + std::string(fields[0]) + "\" is not ddd-ddd" };
            // An empty field means "none": it is stored as Null.
            for (size_t i = 0; i < 5; ++i) {
                if (i < fields.size() && !fields[i].empty())
                    insert << fields[i];
                else
                    insert.bindNull();
            }
            try {
                insert.run();
            } catch (const Failure& f) {
                throw Failure { where() + f.message };
            }
            ++rows;
        }
        if (rows == 0) throw Failure { listPath + ": no rows" };
    });
}

int usage()
{
    std::cerr << "usage: mkdata schema <script.sql> <out>\n"
                 "       mkdata post <list.txt> <out>\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) return usage();
    const std::string command = argv[1];
    try {
        if (command == "schema")
            buildSchema(argv[2], argv[3]);
        else if (command == "post")
            buildPost(argv[2], argv[3]);
        else
            return usage();
    } catch (const Failure& f) {
        std::cerr << "mkdata: " << f.message << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "mkdata: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
