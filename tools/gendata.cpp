// Developer tool: makes a big dealer's year file and a full-size postal source, for benchmarks and
// for trying the program on realistic volumes.
//
//   gendata year <template> <out> [--customers N] [--trades N] [--oils N] [--staff N]
//                                 [--year YYYY] [--seed N] [--post <dbPost.mdb>]
//   gendata post <out> [rows] [--seed N]
//
// `year` copies the template and fills it: customers of every class with their opening-balance rows,
// oils with their opening-stock rows, staff and vehicles, and goods lines and payments spread over
// the year in Code order. --trades counts every Trade row, opening rows included. Addresses come
// from the postal source (by default dbPost.mdb beside the template), whose rows are also copied
// into PostCode as the first start's rebuild would. Every counterpart's TotNoPay obeys the balance
// rule: BaseNoPay + sum(SaleAll - Collect) of its goods lines - sum(Collect + DC) of its payments.
// `post` writes a table post of the given size (50,000 rows by default).
//
// The same seed gives the same file. Output is built under a temporary name and renamed at the end.
#include "SqliteTool.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tools::Connection;
using tools::Failure;
using tools::removeQuietly;
using tools::Statement;


// Runs `fill` on the file at `temp` (which the caller has prepared) and moves it to `out`; on any
// failure the temporary file goes and `out` is left as it was.
template <typename Fill> void finishFile(const fs::path& temp, const fs::path& out, Fill fill)
{
    // All of fill's writes go into one transaction; if fill throws, COMMIT is skipped and the
    // block's Connection is destroyed, closing the file, before the catch below deletes it.
    try {
        {
            Connection db(temp.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            // The file is private until the rename, so a crash costs nothing but the temporary file.
            db.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -131072;"
                    " PRAGMA temp_store = MEMORY");
            db.exec("BEGIN");
            fill(db);
            db.exec("COMMIT");
        }
        // The rename happens only after the connection's block has closed; std::filesystem::rename
        // replaces a file already at out.
        fs::rename(temp, out);
    } catch (...) {
        removeQuietly(temp);
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// Random values (a fixed generator, so a seed gives the same file on every machine)

class Random
{
public:
    // The seed is the initial state; any value, zero included, gives a full sequence.
    explicit Random(uint64_t seed)
        : m_state(seed)
    {
    }

    // Each call advances the state by a fixed odd step, then scrambles it with xor-shifts and
    // multiplications; only 64-bit unsigned arithmetic is used, so results are identical on every
    // platform.
    uint64_t next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // lo..hi, both included
    int64_t between(int64_t lo, int64_t hi) { return lo + int64_t(next() % uint64_t(hi - lo + 1)); }
    // True for p of the 100 values 0..99, so percent(20) holds about one time in five, percent(0)
    // never and percent(100) always.
    bool percent(int p) { return between(0, 99) < p; }
    // Picks by modulo; the container must not be empty, which every caller ensures.
    template <typename T, size_t N> const T& pick(const T (&items)[N]) { return items[next() % N]; }
    template <typename T> const T& pick(const std::vector<T>& items) { return items[next() % items.size()]; }

private:
    uint64_t m_state;
};

// Leading zeros are kept, for example "0042" for count 4.
std::string digits(Random& rnd, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += char('0' + rnd.between(0, 9));
    return s;
}

// ---------------------------------------------------------------------------------------------
// Korean names, places and telephone numbers

const char* const kSurnames[] = { "김", "김", "김", "이", "이", "이", "박", "박", "최", "정", "강", "조",
    "윤", "장", "임", "한", "오", "서", "신", "권", "황", "안", "송", "류", "전", "홍", "고", "문", "양",
    "손", "배", "백", "허", "유", "남", "심", "노", "하", "곽", "성", "차", "주", "우", "구", "민", "진",
    "나", "엄", "원", "천" };
const char* const kGiven[] = { "민", "서", "지", "현", "준", "영", "수", "정", "우", "성", "진", "호", "은",
    "혜", "경", "미", "숙", "희", "철", "동", "재", "상", "원", "태", "석", "용", "광", "명", "순", "자",
    "옥", "남", "종", "기", "한", "윤", "연", "주", "훈", "하", "예", "도", "춘", "복", "길", "만", "덕",
    "선", "화", "봉" };
const char* const kFirmWords[] = { "대한", "한국", "동방", "제일", "우리", "한일", "동양", "태양", "대성",
    "금강", "한라", "백두", "청솔", "동해", "서해", "남해", "중앙", "새한", "영남", "호남", "극동", "삼화",
    "대원", "신흥", "한솔", "미래", "하나", "평화", "동신", "세원", "진흥", "경동", "유성", "삼일", "대림" };
const char* const kSupplierKinds[] = { "석유", "에너지", "유류", "오일", "석유상사", "유통", "가스" };
const char* const kWholesaleKinds[] = { "주유소", "상사", "유류판매소", "연료", "농협주유소", "에너지" };
const char* const kPlaceKinds[]
    = { "식당", "교회", "목욕탕", "농장", "세탁소", "어린이집", "경로당", "정미소", "여관", "다방", "양계장",
          "비닐하우스", "공업사", "마을회관", "한의원", "아파트관리소", "수련원", "화원", "철물점", "학원" };
const char* const kBusinessKinds[][2] = { { "도소매", "석유류" }, { "서비스", "난방" }, { "제조", "기계" },
    { "음식", "한식" }, { "농업", "시설원예" }, { "숙박", "여관" }, { "교육", "학원" }, { "도매", "유류" } };
const char* const kApartments[] = { "현대", "삼성", "한신", "주공", "우성", "대우", "쌍용", "럭키", "한양",
    "극동", "신동아", "한라", "금호", "동아", "벽산", "청구" };
const char* const kSyllables[]
    = { "가", "나", "다", "마", "사", "아", "자", "하", "고", "노", "도", "보", "소", "오", "조", "호", "구",
          "수", "우", "주", "대", "신", "상", "중", "송", "장", "평", "화", "산", "천", "남", "북", "동",
          "서", "월", "금", "은", "용", "봉", "학", "석", "양", "덕", "운", "성", "계", "명", "청" };

// pick is uniform over array entries, so a surname listed three times in kSurnames comes out three
// times as often; the result is a surname plus two given syllables.
std::string personName(Random& rnd)
{
    return std::string(rnd.pick(kSurnames)) + rnd.pick(kGiven) + rnd.pick(kGiven);
}

// Maps the province short name to its area code; a name not in the table gets "031".
std::string areaCode(const std::string& sido)
{
    static const std::map<std::string, std::string> codes = {
        { "서울", "02" },
        { "부산", "051" },
        { "대구", "053" },
        { "인천", "032" },
        { "광주", "062" },
        { "대전", "042" },
        { "울산", "052" },
        { "경기", "031" },
        { "강원", "033" },
        { "충북", "043" },
        { "충남", "041" },
        { "전북", "063" },
        { "전남", "061" },
        { "경북", "054" },
        { "경남", "055" },
        { "제주", "064" },
    };
    const auto it = codes.find(sido);
    return it == codes.end() ? std::string("031") : it->second;
}

// Only "02" numbers draw a four-digit exchange, half the time, giving for example 02-2345-6789;
// all others get 200..999, as in 051-345-6789.
std::string telephone(Random& rnd, const std::string& sido)
{
    const std::string area = areaCode(sido);
    const int exchange = area == "02" && rnd.percent(50) ? 4 : 3;
    return area + "-" + std::to_string(rnd.between(exchange == 4 ? 2000 : 200, exchange == 4 ? 9999 : 999))
        + "-" + digits(rnd, 4);
}

std::string mobile(Random& rnd)
{
    return "010-" + std::to_string(rnd.between(2000, 9999)) + "-" + digits(rnd, 4);
}

// Three, two and five digits with dashes, for example 123-45-67890.
std::string businessNumber(Random& rnd)
{
    return digits(rnd, 3) + "-" + digits(rnd, 2) + "-" + digits(rnd, 5);
}

// dayOfYear counts from 0 on January 1 and rolls into the next year past the last day;
// isoDate(2024, 59) is 2024-02-29.
std::string isoDate(int year, int dayOfYear)
{
    using namespace std::chrono;
    const year_month_day d { sys_days { std::chrono::year { year } / January / 1 } + days { dayOfYear } };
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(d.year()), unsigned(d.month()), unsigned(d.day()));
    return text;
}

// Year of the system clock's current UTC date.
int currentYear()
{
    using namespace std::chrono;
    return int(year_month_day { floor<days>(system_clock::now()) }.year());
}

// ---------------------------------------------------------------------------------------------
// The postal source

struct PostRow
{
    // Columns of the post table as text; bunji is optional so that a NULL range stays distinct
    // from an empty one.
    std::string zipcode, sido, gugun, dong;
    std::optional<std::string> bunji;
};

// ORDER BY zipcode fixes the row order, so for the same source file each pick lands on the same
// row and one seed always gives the same output.
std::vector<PostRow> readPostRows(const std::string& path)
{
    if (!fs::exists(path)) throw Failure { "postal source not found: " + path + " (give --post)" };
    Connection db(path, SQLITE_OPEN_READONLY);
    Statement q(db, "SELECT zipcode, sido, gugun, dong, bunji FROM post ORDER BY zipcode");
    std::vector<PostRow> rows;
    while (q.next()) {
        PostRow r { q.text(0), q.text(1), q.text(2), q.text(3), std::nullopt };
        if (!q.isNull(4)) r.bunji = q.text(4);
        rows.push_back(std::move(r));
    }
    // Rejected here because every later pick from the rows needs at least one.
    if (rows.empty()) throw Failure { path + " holds no postal rows" };
    return rows;
}

// "100-500" becomes "100500".
std::string withoutDash(std::string code)
{
    code.erase(std::remove(code.begin(), code.end(), '-'), code.end());
    return code;
}

// The rest of an address after the postal prefix: a parcel number inside the row's range when it
// has one, or an apartment.
std::string streetPart(Random& rnd, const PostRow& p)
{
    // The room is floor times 100 plus 1..6, so floors 12 and 4 give "현대아파트 103동 1204호".
    if (rnd.percent(20)) {
        return std::string(rnd.pick(kApartments)) + "아파트 " + std::to_string(rnd.between(101, 125)) + "동 "
            + std::to_string(rnd.between(1, 25) * 100 + rnd.between(1, 6)) + "호";
    }
    int64_t lo = 1, hi = 999;
    std::string prefix;
    // A range such as "산12~340" keeps "산" as a prefix and draws the parcel from 12..340; hi is
    // raised to lo if reversed.
    if (p.bunji) {
        std::string range = *p.bunji;
        if (range.rfind("산", 0) == 0) {
            prefix = "산";
            range = range.substr(std::string("산").size());
        }
        const auto tilde = range.find('~');
        if (tilde != std::string::npos) {
            try {
                lo = std::stoll(range.substr(0, tilde));
                hi = std::max(lo, int64_t(std::stoll(range.substr(tilde + 1))));
            } catch (const std::exception&) {
                // A range that does not parse falls back to the default 1..999, as does a bunji
                // without a tilde.
                lo = 1, hi = 999;
            }
        }
    }
    // Sixty percent of parcels get a sub-number, as in "215-7".
    std::string s = prefix + std::to_string(rnd.between(lo, hi));
    if (rnd.percent(60)) s += "-" + std::to_string(rnd.between(1, 40));
    return s;
}

// ---------------------------------------------------------------------------------------------
// gendata year

struct Options
{
    // Defaults match the command-line options; year 0 means the current year, and an empty post
    // means dbPost.mdb beside the template.
    int customers = 100000;
    int trades = 1000000;
    int oils = 500;
    int staff = 2000;
    int year = 0;
    uint64_t seed = 1;
    std::string post;
};

struct Customer
{
    int code = 0;
    int section = 0; // 0 ordinary, 1 supplier, 2 wholesale
    // For businesses, birthDay and regist receive the two words of a kBusinessKinds pair; tel4 is
    // never filled and stays empty.
    std::string cName, uName, saNumber, post, addr1, addr2, telHome, tel2, tel3, tel4, birthDay, regist;
    bool status = false;
    int64_t baseNoPay = 0;
    int64_t balance = 0; // running TotNoPay
};

struct Oil
{
    int code = 0;
    std::string name;
    // stock starts as the opening stock and moves with every goods line; the final value goes into
    // Oil.
    double cost = 0, sale = 0, stock = 0;
    bool used = true, disp = true;
};

struct Staff
{
    int code = 0;
    std::string name;
};

// Rounds to two decimals, for example 1201.456 to 1201.46.
double cents(double v)
{
    return std::round(v * 100.0) / 100.0;
}

std::vector<Customer> makeCustomers(Random& rnd, const std::vector<PostRow>& post, int count)
{
    std::vector<Customer> list;
    list.reserve(size_t(count));
    // Every field is drawn in a fixed order from the one generator, so adding or moving a draw
    // changes every value after it.
    for (int i = 0; i < count; ++i) {
        Customer c;
        c.code = i + 1;
        const int kind = int(rnd.between(0, 99));
        // kind 0..84 gives ordinary (85 percent), 85..89 supplier (5 percent), 90..99 wholesale
        // (10 percent).
        c.section = kind < 85 ? 0 : kind < 90 ? 1 : 2;
        c.uName = personName(rnd);
        const PostRow& p = rnd.pick(post);
        c.post = withoutDash(p.zipcode);
        c.addr2 = streetPart(rnd, p);
        c.addr1 = p.sido + " " + p.gugun + " " + p.dong + " " + c.addr2;
        c.telHome = telephone(rnd, p.sido);
        c.tel2 = rnd.percent(60) ? mobile(rnd) : "";
        c.tel3 = rnd.percent(10) ? telephone(rnd, p.sido) : "";
        // Suppliers and wholesalers are always businesses; for ordinary customers the 30 percent
        // draw is taken only when section is 0.
        const bool business = c.section != 0 || rnd.percent(30);
        if (c.section == 1) {
            c.cName = (rnd.percent(40) ? "(주)" : "") + std::string(rnd.pick(kFirmWords))
                + rnd.pick(kSupplierKinds);
        } else if (c.section == 2) {
            c.cName = std::string(rnd.pick(kFirmWords)) + rnd.pick(kWholesaleKinds);
        } else if (business) {
            c.cName = std::string(rnd.pick(kSyllables)) + rnd.pick(kSyllables) + rnd.pick(kPlaceKinds);
        } else {
            c.cName = c.uName;
        }
        if (business) {
            // Suppliers and wholesale customers trade in oil; other businesses in anything.
            const auto& kindPair
                = c.section == 0 ? rnd.pick(kBusinessKinds) : kBusinessKinds[rnd.percent(50) ? 0 : 7];
            c.saNumber = businessNumber(rnd);
            c.birthDay = kindPair[0];
            c.regist = kindPair[1];
        }
        // About 2 percent of customers get status set.
        c.status = rnd.percent(2);
        // Opening debts are whole thousands of won: suppliers up to 30,000,000, wholesalers up to
        // 10,000,000, others 1,000..2,000,000.
        if (c.section == 1)
            c.baseNoPay = rnd.percent(70) ? rnd.between(0, 30000) * 1000 : 0;
        else if (c.section == 2)
            c.baseNoPay = rnd.percent(60) ? rnd.between(0, 10000) * 1000 : 0;
        else
            c.baseNoPay = rnd.percent(40) ? rnd.between(1, 2000) * 1000 : 0;
        // balance is the running TotNoPay, adjusted by every goods line and payment.
        c.balance = c.baseNoPay;
        list.push_back(std::move(c));
    }
    return list;
}

std::vector<Oil> makeOils(Random& rnd, int count)
{
    struct Base
    {
        const char* name;
        int price; // sale price per litre (or unit), won
    };
    static const Base bases[] = {
        { "실내등유", 1350 },
        { "보일러등유", 1320 },
        { "경유", 1550 },
        { "휘발유", 1650 },
        { "고급휘발유", 1900 },
        { "벙커C유", 980 },
        { "B-A유", 1150 },
        { "면세경유", 1050 },
        { "면세등유", 950 },
        { "선박용경유", 1100 },
        { "LPG", 1000 },
        { "프로판가스", 2200 },
        { "부탄가스", 1300 },
        { "엔진오일", 6500 },
        { "유압유", 4800 },
        { "기어오일", 5200 },
        { "솔벤트", 1800 },
        { "난방유", 1250 },
        { "농업용등유", 900 },
        { "백등유", 1380 },
    };
    static const char* const variants[] = { "", "(드럼)", "(말통)", "(20L)", "(탱크로리)", "(소분)", "(대량)",
        "(특)", " A", " B", " C", "(정유사)", "(대리점)", "(직납)", "(배달)", "(현장)", "(공장)", "(농협)",
        "(관공서)", "(학교)", "(군납)", "(선박)", "(야간)", "(긴급)", "(예비)" };
    constexpr int nBases = int(std::size(bases));
    constexpr int nVariants = int(std::size(variants));
    std::vector<Oil> list;
    for (int i = 0; i < count; ++i) {
        Oil o;
        o.code = i + 1;
        // Bases cycle every 20 codes, and each pass takes the next variant; i = 43 gives bases[3]
        // with variants[2], "휘발유(말통)", and from the 26th pass a number such as " 25" is appended.
        const Base& b = bases[i % nBases];
        const int v = i / nBases;
        o.name = std::string(b.name) + (v < nVariants ? std::string(variants[v]) : " " + std::to_string(v));
        // Sale is the base price times 0.90..1.10, and cost is that sale times 0.85..0.93; for
        // base 1350 with middle draws, sale 1350 and cost 1201.5.
        o.sale = cents(b.price * (0.9 + double(rnd.between(0, 2000)) / 10000.0));
        o.cost = cents(o.sale * (0.85 + double(rnd.between(0, 800)) / 10000.0));
        // One oil in five starts with no stock; the rest start with 0..50,000.00.
        o.stock = rnd.percent(20) ? 0.0 : cents(double(rnd.between(0, 5000000)) / 100.0);
        // state 0..2 gives unused but displayed, 3..4 used but hidden, 5..99 both; only oils that
        // are both used and displayed are traded.
        const int state = int(rnd.between(0, 99));
        o.used = state >= 3;
        o.disp = state < 3 || state >= 5;
        list.push_back(std::move(o));
    }
    return list;
}

void generateYear(const std::string& templatePath, const std::string& outPath, const Options& opt)
{
    const auto started = std::chrono::steady_clock::now();
    if (!fs::exists(templatePath)) throw Failure { "template not found: " + templatePath };
    std::error_code ec;
    // When out does not exist yet, equivalent fails into ec and returns false, so generation goes
    // ahead.
    if (fs::equivalent(templatePath, outPath, ec)) throw Failure { "the output would replace the template" };

    // The postal rows are read before anything is written, so a missing source leaves no partial
    // output.
    const std::string postPath
        = opt.post.empty() ? (fs::path(templatePath).parent_path() / "dbPost.mdb").string() : opt.post;
    const std::vector<PostRow> post = readPostRows(postPath);
    const int year = opt.year > 0 ? opt.year : currentYear();
    // Trade dates are spread over 365 or 366 days according to the leap-year rule.
    const int daysInYear = std::chrono::year { year }.is_leap() ? 366 : 365;

    // One generator feeds customers, oils, staff, then trades in that order; changing any count
    // shifts every later value.
    Random rnd(opt.seed);
    std::vector<Customer> customers = makeCustomers(rnd, post, opt.customers);
    std::vector<Oil> oils = makeOils(rnd, opt.oils);

    // buyers holds ordinary and wholesale customers, suppliers the section-1 ones, companies both
    // non-ordinary sections, for JoinD.
    std::vector<int> buyers, suppliers, companies; // indexes into customers
    for (size_t i = 0; i < customers.size(); ++i) {
        (customers[i].section == 1 ? suppliers : buyers).push_back(int(i));
        if (customers[i].section != 0) companies.push_back(int(i));
    }
    std::vector<int> activeOils;
    for (size_t i = 0; i < oils.size(); ++i)
        if (oils[i].used && oils[i].disp) activeOils.push_back(int(i));

    const fs::path out(outPath);
    // The file is built as out plus ".part"; a leftover from an earlier run is removed, then the
    // template is copied over it.
    const fs::path temp(outPath + ".part");
    removeQuietly(temp);
    fs::copy_file(templatePath, temp, fs::copy_options::overwrite_existing);

    int64_t tradeRows = 0;
    // tradeRows is set inside the fill so the summary can report it after finishFile returns.
    finishFile(temp, out, [&](Connection& db) {
        // Indexes are rebuilt once at the end rather than kept up to date row by row.
        std::vector<std::string> indexSql;
        {
            // Automatic indexes have NULL sql and cannot be dropped, so only declared indexes are
            // saved and recreated.
            Statement q(db,
                "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"
                " AND tbl_name IN ('Trade', 'Customer', 'Charge', 'Oil', 'PostCode')");
            std::vector<std::string> names;
            while (q.next()) {
                names.push_back(q.text(0));
                indexSql.push_back(q.text(1));
            }
            // Names are collected first so the schema is not changed while the query is still
            // reading sqlite_master.
            for (const auto& name : names) {
                std::string quoted = name;
                // Each double quote in a name is doubled for the quoted identifier; the search
                // resumes two past the inserted quote, so a"b becomes a""b.
                for (size_t at = quoted.find('"'); at != std::string::npos; at = quoted.find('"', at + 2))
                    quoted.insert(at, 1, '"');
                db.exec("DROP INDEX \"" + quoted + "\"");
            }
        }

        {
            // Code takes the zipcode without its dash, City the province and district, Village the
            // dong, and the DDD column the parcel range or a single space when it is NULL.
            Statement ins(
                db, R"(INSERT INTO "PostCode" ("Code", "City", "Village", "DDD") VALUES (?, ?, ?, ?))");
            for (const PostRow& p : post) {
                (ins << withoutDash(p.zipcode) << p.sido + " " + p.gugun << p.dong << p.bunji.value_or(" "))
                    .run();
            }
        }

        // Staff and vehicles; some belong to a supplier or wholesale customer (JoinD).
        std::vector<Staff> staff;
        {
            Statement ins(db, R"(INSERT INTO "Charge" ("Code", "Name", "Certificate", "Post", "Addr1", "DDD",
                "Tel_Home", "HPhone", "JoinD", "BNote") VALUES (?, ?, ?, ?, ?, '', ?, ?, ?, ''))");
            for (int i = 0; i < opt.staff; ++i) {
                // A vehicle goes by its number plate and has no resident number.
                const bool vehicle = rnd.percent(30);
                std::string name, certificate;
                if (vehicle) {
                    // A plate such as "12가3456": two digits, a syllable and four digits.
                    name = std::to_string(rnd.between(10, 99)) + rnd.pick(kSyllables) + digits(rnd, 4);
                } else {
                    name = personName(rnd);
                    const std::string born = isoDate(int(rnd.between(1950, 2000)), int(rnd.between(0, 364)));
                    // Born 1975-03-08 gives "750308" followed by seven random digits, thirteen
                    // digits in all.
                    certificate = born.substr(2, 2) + born.substr(5, 2) + born.substr(8, 2) + digits(rnd, 7);
                }
                const PostRow& p = rnd.pick(post);
                // JoinD is a supplier or wholesaler code for 40 percent of rows when any exist,
                // otherwise empty text.
                const std::string joinD = !companies.empty() && rnd.percent(40)
                    ? std::to_string(customers[size_t(rnd.pick(companies))].code)
                    : std::string();
                // C++17 evaluates the operands of << left to right, so the random draws in this
                // chain happen in a fixed order and the bound values land on parameters 1..8 in
                // turn.
                ins << (i + 1) << name << certificate << withoutDash(p.zipcode)
                    << p.sido + " " + p.gugun + " " + p.dong + " " + streetPart(rnd, p)
                    << (rnd.percent(50) ? telephone(rnd, p.sido) : std::string()) << mobile(rnd) << joinD;
                ins.run();
                // Kept so goods lines can name a driver by code and name.
                staff.push_back({ i + 1, name });
            }
        }

        // One prepared statement with 28 parameters serves every Trade row; each row below binds
        // all 28 values in column order.
        Statement trade(
            db, R"(INSERT INTO "Trade" ("Code", "Section", "CuSection", "CuCode", "CuComp", "CuName",
            "Post", "CuAddr1", "DDD", "Tel_Home", "Tel_Home2", "Tel_Home3", "Tel_Home4", "MapFile", "DealDate",
            "DeciDate", "Decision", "OCode", "OilName", "Quantity", "Cost", "SaleUnit", "DC", "SaleAll", "Collect",
            "CCode", "Charge", "Tax") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,
            ?, ?, ?, ?))");
        // Binds as empty text, unlike nullptr, which binds NULL.
        static const std::string empty;
        int64_t code = 0;
        const std::string firstDay = isoDate(year, 0);

        // Opening stock of every oil: no counterpart.
        for (Oil& o : oils) {
            // Section 2, CuSection 9 and CuCode -1 mark the opening stock, dated January 1 with
            // Quantity equal to the stock before any trading.
            trade << ++code << 2 << 9 << -1 << nullptr << nullptr << nullptr << nullptr << nullptr << nullptr
                  << nullptr << nullptr << nullptr << nullptr << firstDay << nullptr << 0 << o.code << o.name
                  << o.stock << 0.0 << 0 << 0 << 0 << 0 << 0 << nullptr << 0;
            trade.run();
        }
        // One opening-balance row per counterpart, as the customer register writes it.
        for (const Customer& c : customers) {
            // Section 4 with CuSection 0 whatever the customer's class; SaleAll carries BaseNoPay,
            // which is where the balance rule starts.
            trade << ++code << 4 << 0 << c.code << c.cName << c.uName << c.post << c.addr1 << empty
                  << c.telHome << c.tel2 << c.tel3 << c.tel4 << nullptr << nullptr << nullptr << 0 << 0
                  << nullptr << 0.0 << 0.0 << 0 << 0 << c.baseNoPay << 0 << 0 << nullptr << 0;
            trade.run();
        }

        // Goods lines and payments, in date order as they would have been entered.
        const int64_t rest = std::max<int64_t>(0, int64_t(opt.trades) - code);
        // rest is what remains of --trades after the opening rows; with the defaults, 1,000,000 -
        // 500 - 100,000 gives 899,500 lines and payments, and without an active oil or any
        // customer none are written.
        const bool canTrade = !activeOils.empty() && !customers.empty();
        for (int64_t i = 0; canTrade && i < rest; ++i) {
            // day = i * daysInYear / rest, so dates never go backwards and cover the year; with
            // 730 rows in 365 days, two rows fall on each day.
            const int day = int(i * daysInYear / rest);
            const std::string date = isoDate(year, day);
            const bool payment = rnd.percent(15);
            // Purchases need a supplier; with no buyers every row is a purchase, otherwise about 3
            // percent are.
            const bool purchase = !suppliers.empty() && (buyers.empty() || rnd.percent(3));
            Customer* c = &customers[size_t(rnd.pick(purchase ? suppliers : buyers))];

            // A payment gets its own row and skips the goods logic below.
            if (payment) {
                // Prefer someone who owes; a few payments are paid in advance.
                for (int tries = 0; tries < 4 && c->balance <= 0; ++tries)
                    c = &customers[size_t(rnd.between(0, int64_t(customers.size()) - 1))];
                // With nothing owed after four retries, 10,000..100,000 is paid in advance and the
                // balance goes negative.
                int64_t collect = 0, dc = 0;
                if (c->balance <= 0) {
                    collect = rnd.between(1, 10) * 10000;
                } else if (rnd.percent(60)) {
                    // Settled in full, the odd won below a thousand written off as a discount.
                    collect = c->balance >= 1000 ? c->balance / 1000 * 1000 : c->balance;
                    dc = c->balance - collect;
                } else {
                    // Part payment of 30..90 percent rounded down to thousands but at least 1,000;
                    // 50 percent of 123,456 gives 61,000.
                    collect = std::max<int64_t>(1000, c->balance * rnd.between(30, 90) / 100 / 1000 * 1000);
                }
                // The balance standing before the payment, clamped to 32-bit range, fills both
                // SaleUnit and SaleAll of the payment row; the balance rule counts only its
                // Collect and DC.
                const int64_t stood = std::clamp<int64_t>(c->balance, INT32_MIN, INT32_MAX);
                trade << ++code << 5 << c->section << c->code << c->cName << c->uName << c->post << c->addr1
                      << nullptr << c->telHome << nullptr << nullptr << nullptr << nullptr << date << date
                      << 1 << -1 << empty << 0.0 << 0.0 << stood << dc << stood << collect << 0 << nullptr
                      << 0;
                trade.run();
                // Matches the rule: payments subtract Collect plus DC.
                c->balance -= collect + dc;
                continue;
            }

            Oil& o = oils[size_t(rnd.pick(activeOils))];
            // Purchases are 2,000..40,000 in steps of 50, sales 40..800 in steps of 20; a fifth
            // lose 0.01..19.99 to give a fractional quantity.
            double quantity = purchase ? double(rnd.between(40, 800) * 50) : double(rnd.between(2, 40) * 20);
            if (rnd.percent(20)) quantity = cents(quantity - double(rnd.between(1, 1999)) / 100.0);
            // Purchases use cost, wholesalers pay 95 percent of sale rounded to cents, others full
            // sale.
            const double price = purchase ? o.cost : c->section == 2 ? cents(o.sale * 0.95) : o.sale;
            // Quantity 200 at 1350.5 gives 270,100 won.
            const int64_t saleUnit = std::llround(quantity * price);
            // A fifth of lines get a discount: half the time the part under 1,000 (100 for
            // 270,100), otherwise 1..5 percent rounded down to tens, 8,100 at 3 percent.
            int64_t dc = 0;
            if (rnd.percent(20))
                dc = rnd.percent(50) ? saleUnit % 1000 : saleUnit * rnd.between(1, 5) / 100 / 10 * 10;
            const int64_t saleAll = saleUnit - dc;
            int64_t collect = 0;
            // Half the lines are paid in full, a tenth half-paid rounded down to thousands, the
            // rest go on credit.
            const int settle = int(rnd.between(0, 99));
            if (settle < 50)
                collect = saleAll;
            else if (settle < 60)
                collect = saleAll / 2 / 1000 * 1000;
            // With no staff, or for 5 percent of lines, the driver code is -1 and the name empty
            // text.
            const Staff* driver = staff.empty() || rnd.percent(5) ? nullptr : &rnd.pick(staff);
            // Only sales to wholesalers before the last 31 days of the year can carry the tax
            // flag, about 30 percent of them.
            const int tax = !purchase && c->section == 2 && day < daysInYear - 31 && rnd.percent(30) ? 1 : 0;

            // Section 0 is a purchase, 1 a sale; Decision is 1 only when Collect equals SaleAll.
            trade << ++code << (purchase ? 0 : 1) << c->section << c->code << c->cName << c->uName << c->post
                  << c->addr1 << nullptr << c->telHome << nullptr << nullptr << nullptr << empty << date
                  << nullptr << (collect == saleAll ? 1 : 0) << o.code << o.name << quantity << price
                  << saleUnit << dc << saleAll << collect << (driver ? driver->code : -1)
                  << (driver ? &driver->name : &empty) << tax;
            trade.run();
            // Goods lines add SaleAll minus Collect to the balance, keeping TotNoPay in step with
            // the rule.
            c->balance += saleAll - collect;
            o.stock = cents(o.stock + (purchase ? quantity : -quantity));
        }
        // code counts every Trade row written, opening rows included.
        tradeRows = code;

        {
            // Written after the trades so Stock holds the opening stock plus purchases minus
            // sales.
            Statement ins(db, R"(INSERT INTO "Oil" ("Code", "Name", "Cost", "Sale", "Stock", "Used", "Disp")
                VALUES (?, ?, ?, ?, ?, ?, ?))");
            for (const Oil& o : oils)
                (ins << o.code << o.name << o.cost << o.sale << o.stock << int(o.used) << int(o.disp)).run();
        }
        {
            Statement ins(
                db, R"(INSERT INTO "Customer" ("Code", "Section", "C_Name", "U_Name", "sa_number", "Post",
                "Addr1", "Addr2", "DDD", "Tel_Home", "Tel_Home2", "Tel_Home3", "Tel_Home4", "BirthDay", "Regist",
                "Lift", "Status", "BNote", "MapFile", "BaseNoPay", "TotNoPay")
                VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, 0, ?, '', '', ?, ?))");
            for (const Customer& c : customers) {
                // A total outside the 32-bit range aborts the whole file rather than storing it.
                if (c.balance < INT32_MIN || c.balance > INT32_MAX)
                    throw Failure { "balance of customer " + std::to_string(c.code) + " out of range" };
                // TotNoPay receives the running balance, which satisfies the balance rule by
                // construction.
                ins << c.code << c.section << c.cName << c.uName << c.saNumber << c.post << c.addr1 << c.addr2
                    << c.telHome << c.tel2 << c.tel3 << c.tel4 << c.birthDay << c.regist << int(c.status)
                    << c.baseNoPay << c.balance;
                ins.run();
            }
        }

        for (const std::string& sql : indexSql)
            db.exec(sql);
    });

    // Elapsed time includes reading the postal source and building the index.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "%s: year %d, %zu customers, %lld Trade rows, %zu oils, %d staff, %zu postal codes (%.1f s)\n",
        outPath.c_str(), year, customers.size(), static_cast<long long>(tradeRows), oils.size(), opt.staff,
        post.size(), seconds);
}

// ---------------------------------------------------------------------------------------------
// gendata post

struct Region
{
    const char* sido;
    const char* gugun;
    int prefix; // first three digits of its codes
    bool rural; // towns and villages (읍/면 ... 리) rather than city neighbourhoods
};

// Each region supplies the province, district and first three code digits for its rows; rural
// selects village-style dong names without parcel ranges.
const Region kRegions[] = {
    { "서울", "중구", 100, false },
    { "서울", "종로구", 110, false },
    { "서울", "서대문구", 120, false },
    { "서울", "마포구", 121, false },
    { "서울", "은평구", 122, false },
    { "서울", "동대문구", 130, false },
    { "서울", "중랑구", 131, false },
    { "서울", "도봉구", 132, false },
    { "서울", "성동구", 133, false },
    { "서울", "강동구", 134, false },
    { "서울", "강남구", 135, false },
    { "서울", "성북구", 136, false },
    { "서울", "서초구", 137, false },
    { "서울", "송파구", 138, false },
    { "서울", "노원구", 139, false },
    { "서울", "용산구", 140, false },
    { "서울", "강북구", 142, false },
    { "서울", "광진구", 143, false },
    { "서울", "영등포구", 150, false },
    { "서울", "관악구", 151, false },
    { "서울", "구로구", 152, false },
    { "서울", "금천구", 153, false },
    { "서울", "동작구", 156, false },
    { "서울", "강서구", 157, false },
    { "서울", "양천구", 158, false },
    { "강원", "춘천시", 200, false },
    { "강원", "강릉시", 210, false },
    { "강원", "원주시", 220, false },
    { "강원", "평창군", 232, true },
    { "강원", "홍천군", 250, true },
    { "대전", "동구", 300, false },
    { "대전", "중구", 301, false },
    { "대전", "서구", 302, false },
    { "대전", "유성구", 305, false },
    { "충남", "공주시", 314, false },
    { "충남", "논산시", 320, false },
    { "충남", "천안시", 330, false },
    { "충남", "아산시", 336, false },
    { "충남", "홍성군", 350, true },
    { "충북", "청주시 상당구", 360, false },
    { "충북", "청주시 흥덕구", 361, false },
    { "충북", "충주시", 380, false },
    { "충북", "음성군", 369, true },
    { "인천", "중구", 400, false },
    { "인천", "남구", 402, false },
    { "인천", "부평구", 403, false },
    { "인천", "남동구", 405, false },
    { "인천", "강화군", 417, true },
    { "경기", "고양시 일산동구", 410, false },
    { "경기", "파주시", 413, false },
    { "경기", "김포시", 415, false },
    { "경기", "부천시 원미구", 420, false },
    { "경기", "안산시", 425, false },
    { "경기", "안양시 동안구", 431, false },
    { "경기", "수원시 장안구", 440, false },
    { "경기", "수원시 권선구", 441, false },
    { "경기", "수원시 팔달구", 442, false },
    { "경기", "화성시", 445, true },
    { "경기", "용인시", 449, false },
    { "경기", "평택시", 450, false },
    { "경기", "성남시 분당구", 463, false },
    { "경기", "이천시", 467, true },
    { "경기", "양평군", 476, true },
    { "경기", "의정부시", 480, false },
    { "경기", "포천시", 487, true },
    { "광주", "북구", 500, false },
    { "광주", "서구", 502, false },
    { "전남", "나주시", 520, false },
    { "전남", "목포시", 530, false },
    { "전남", "해남군", 536, true },
    { "전남", "여수시", 550, false },
    { "전북", "전주시 완산구", 560, false },
    { "전북", "익산시", 570, false },
    { "전북", "군산시", 573, false },
    { "전북", "정읍시", 580, true },
    { "부산", "중구", 600, false },
    { "부산", "사하구", 604, false },
    { "부산", "동래구", 607, false },
    { "부산", "금정구", 609, false },
    { "부산", "해운대구", 612, false },
    { "부산", "부산진구", 614, false },
    { "부산", "기장군", 619, true },
    { "경남", "김해시", 621, false },
    { "경남", "양산시", 626, false },
    { "경남", "마산시", 630, false },
    { "경남", "창원시", 641, false },
    { "경남", "거제시", 656, false },
    { "경남", "진주시", 660, false },
    { "경남", "합천군", 678, true },
    { "울산", "남구", 680, false },
    { "울산", "중구", 681, false },
    { "울산", "울주군", 689, true },
    { "제주", "제주시", 690, false },
    { "제주", "서귀포시", 697, false },
    { "대구", "중구", 700, false },
    { "대구", "달서구", 704, false },
    { "대구", "수성구", 706, false },
    { "대구", "달성군", 711, true },
    { "경북", "경산시", 712, false },
    { "경북", "구미시", 730, false },
    { "경북", "안동시", 760, false },
    { "경북", "경주시", 780, false },
    { "경북", "포항시 남구", 790, false },
    { "경북", "울진군", 767, true },
};

// Writes a fresh post table; no template is needed, and the same seed and row count give the same
// rows.
void generatePost(const std::string& outPath, int64_t rowCount, uint64_t seed)
{
    const fs::path out(outPath);
    const fs::path temp(outPath + ".part");
    removeQuietly(temp);
    Random rnd(seed);
    finishFile(temp, out, [&](Connection& db) {
        // Each column carries a length check, so a generated value that is too long fails the
        // insert.
        db.exec(R"(CREATE TABLE "post" (
    "zipcode" TEXT(7) COLLATE NOCASE CONSTRAINT "size" CHECK (length("zipcode") <= 7),
    "sido" TEXT(40) COLLATE NOCASE CONSTRAINT "size" CHECK (length("sido") <= 40),
    "gugun" TEXT(40) COLLATE NOCASE CONSTRAINT "size" CHECK (length("gugun") <= 40),
    "dong" TEXT(60) COLLATE NOCASE CONSTRAINT "size" CHECK (length("dong") <= 60),
    "bunji" TEXT(60) COLLATE NOCASE CONSTRAINT "size" CHECK (length("bunji") <= 60)
))");
        Statement ins(db, R"(INSERT INTO "post" VALUES (?, ?, ?, ?, ?))");
        const int64_t regions = int64_t(std::size(kRegions));
        for (int64_t r = 0; r < regions; ++r) {
            // The shares sum exactly to rowCount: 10 rows over 4 regions gives 2, 3, 2 and 3.
            const Region& region = kRegions[r];
            // Rows of this region: an even share of the total.
            int64_t left = rowCount * (r + 1) / regions - rowCount * r / regions;
            // Each place gets a code and one to six rows (parcel ranges, or villages of a town).
            const int64_t places = std::max<int64_t>(1, left / 3);
            int64_t place = 0;
            while (left > 0) {
                char zip[16];
                // Suffix 1 + place * 998 / places wrapped at 999: with 100 places, place 50 under
                // prefix 100 gives "100-500".
                std::snprintf(
                    zip, sizeof zip, "%03d-%03d", region.prefix, int(1 + place * 998 / places % 999));
                const std::string name = std::string(rnd.pick(kSyllables)) + rnd.pick(kSyllables);
                // Never more than the rows still owed, so the region's share is met exactly.
                const int64_t parts = std::min<int64_t>(left, rnd.between(1, 6));
                int64_t from = 1;
                for (int64_t k = 0; k < parts; ++k) {
                    std::string dong;
                    std::optional<std::string> bunji;
                    if (region.rural) {
                        // Every fifth place is an 읍, the others 면, each row a village ending in 리.
                        dong = name + (place % 5 == 0 ? "읍 " : "면 ") + rnd.pick(kSyllables)
                            + rnd.pick(kSyllables) + "리";
                    } else {
                        dong = name + "동";
                        // Parcel ranges follow one another, 1~300 then 301~650 for example; a
                        // single-row place gets a NULL bunji, which streetPart reads as 1..999.
                        if (parts > 1) {
                            const int64_t to = from + rnd.between(50, 600);
                            bunji = std::to_string(from) + "~" + std::to_string(to);
                            from = to + 1;
                        }
                    }
                    (ins << zip << region.sido << region.gugun << dong << bunji).run();
                }
                left -= parts;
                ++place;
            }
        }
    });
    // Reports the requested count, which equals the rows inserted because each region's loop
    // writes exactly its share.
    std::printf("%s: %lld postal rows\n", outPath.c_str(), static_cast<long long>(rowCount));
}

// ---------------------------------------------------------------------------------------------
// Command line

int usage()
{
    std::cerr << "usage: gendata year <template> <out> [--customers N] [--trades N] [--oils N] [--staff N]\n"
                 "                                    [--year YYYY] [--seed N] [--post <dbPost.mdb>]\n"
                 "       gendata post <out> [rows] [--seed N]\n";
    // Exit status 2 for bad usage, 1 for a failure, 0 for success.
    return 2;
}

// The whole text must be a number within min..max; "12x" leaves an unread character and "abc"
// throws inside stoll, and both are rejected with the option's name.
int64_t number(const std::string& option, const std::string& text, int64_t min, int64_t max)
{
    size_t used = 0;
    int64_t v = 0;
    try {
        v = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || used == 0 || v < min || v > max)
        throw Failure { option + ": expected a whole number from " + std::to_string(min) + " to "
            + std::to_string(max) + ", got \"" + text + "\"" };
    return v;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    // Any argument starting with "--" takes the next argument as its value.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) == 0) {
            // An option with no value after it is a usage error.
            if (i + 1 >= argc) return usage();
            // Given twice, an option keeps its last value.
            options[arg] = argv[++i];
        } else {
            positional.push_back(arg);
        }
    }
    try {
        // Each recognised option is erased once read, so whatever remains afterwards is reported
        // as unknown.
        const auto take = [&](const std::string& name, int64_t fallback, int64_t min, int64_t max) {
            const auto it = options.find(name);
            if (it == options.end()) return fallback;
            const int64_t v = number(name, it->second, min, max);
            options.erase(it);
            return v;
        };
        if (positional.size() == 3 && positional[0] == "year") {
            Options opt;
            opt.customers = int(take("--customers", opt.customers, 0, 10000000));
            opt.trades = int(take("--trades", opt.trades, 0, 100000000));
            opt.oils = int(take("--oils", opt.oils, 0, 100000));
            opt.staff = int(take("--staff", opt.staff, 0, 1000000));
            // The current year is the fallback here, so generateYear always receives a year.
            opt.year = int(take("--year", currentYear(), 1900, 9999));
            opt.seed = uint64_t(take("--seed", 1, 0, INT64_MAX));
            if (const auto it = options.find("--post"); it != options.end()) {
                opt.post = it->second;
                options.erase(it);
            }
            if (!options.empty()) throw Failure { "unknown option " + options.begin()->first };
            generateYear(positional[1], positional[2], opt);
        } else if ((positional.size() == 2 || positional.size() == 3) && positional[0] == "post") {
            // The row count is checked like an option, 1..10,000,000, with 50,000 when omitted;
            // --post is not accepted in this mode.
            const int64_t rows = positional.size() == 3 ? number("rows", positional[2], 1, 10000000) : 50000;
            const uint64_t seed = uint64_t(take("--seed", 1, 0, INT64_MAX));
            if (!options.empty()) throw Failure { "unknown option " + options.begin()->first };
            generatePost(positional[1], rows, seed);
        } else {
            return usage();
        }
    } catch (const Failure& f) {
        std::cerr << "gendata: " << f.message << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "gendata: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
