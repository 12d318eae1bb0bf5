/*
 * Gives the tests a scratch folder, runs of plenvix-cli, made-up NMEA logs and checks of the files
 * that come out. Sentences are built from the inside out: coordinates as degrees and minutes, then
 * the body, then the checksum around it. Whole logs go through a file into the converter and come
 * back as KML text. Runs of the program send its streams to randomly named temporary files, which
 * are read and then removed.
 */
#include "support/test_support.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include <zip.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include "kml/kml_file.h"
#include "platform/text_file.h"
#include "tracks/builders.h"

namespace fs = std::filesystem;

namespace plenvix::test {

// The expectations of local times are Vienna's, however the tests are started.
// (Windows programs take the zone of the system instead; under wine that is
// the zone TZ names when the test starts, which ctest sets to Vienna's.)
#ifdef _WIN32
static const bool vienna_time = [] { return _putenv_s("TZ", "Europe/Vienna") == 0; }();
#else
// The initialiser does its work before main, and the last argument lets it override a TZ already
// in the environment.
static const bool vienna_time = [] { return setenv("TZ", "Europe/Vienna", 1) == 0; }();
#endif

void ScratchDir::SetUp() {
    old_cwd_ = fs::current_path();
    std::random_device rd;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    dir_ = fs::temp_directory_path() / ("plenvix-" + name + "-" + std::to_string(rd()));
    fs::create_directories(dir_);
    fs::current_path(dir_);
}

void ScratchDir::TearDown() {
    // The test's folder is left before it is removed, as Windows refuses to delete a current
    // directory. The error code makes a failed removal silent instead of an exception.
    fs::current_path(old_cwd_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void write_file(const fs::path& p, std::string_view content) {
    std::ofstream f(p, std::ios::binary);
    f.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string read_document(const fs::path& p) { return lf_text(read_file(p)); }

std::string lf_text(std::string text) {
    if (line_end == "\n") return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0;;) {
        std::size_t end = text.find(line_end, at);
        if (end == std::string::npos) return out.append(text, at, std::string::npos);
        out.append(text, at, end - at).append("\n");
        at = end + line_end.size();
    }
}

#ifdef _WIN32
namespace {
// One argument as the C runtime splits the command line: in quotes, with
// the backslashes before a quote doubled and the quote escaped.
std::wstring quote(const std::wstring& s) {
    std::wstring q = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : s) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count as escapes only in front of a quote: one backslash and a quote become
        // three backslashes and a quote (2 * 1 + 1), while one before a letter stays single.
        q.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        q += c;
    }
    // The closing quote follows, so trailing backslashes are doubled: a folder ending in one
    // backslash gets two.
    q.append(2 * backslashes, L'\\');
    return q + L"\"";
}

HANDLE inheritable(const wchar_t* name, DWORD access, DWORD creation) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The console programs' text mode writes CR LF; the expectations are in LF.
std::string without_cr(std::string s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
        out += s[i];
    }
    return out;
}
}  // namespace

CliResult run_cli(const std::vector<std::string>& args, const fs::path& cwd) {
    fs::path out = fs::temp_directory_path() / ("plenvix-cli-out-" + std::to_string(std::random_device{}()));
    fs::path err = out;
    err += ".err";
    std::wstring cmd = quote(fs::u8path(PLENVIX_CLI).wstring());
    for (const auto& a : args) cmd += L" " + quote(fs::u8path(a).wstring());
    HANDLE in = inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE o = inheritable(out.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE e = inheritable(err.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = o;
    si.hStdError = e;
    int status = -1;
    std::string why_not;
    // Now and then wine ends a new process before the program in it runs:
    // CreateProcess fails, or the process ends at once with status -1 and
    // without a byte of output (plenvix-cli never ends so). Such a start is
    // tried again; a program that ran is not.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0) Sleep(500);
        // Child and parent share the file position, so both files are rewound and cut to nothing
        // before each attempt; text of an earlier one cannot mix in.
        for (HANDLE h : {o, e}) {
            SetFilePointer(h, 0, nullptr, FILE_BEGIN);
            SetEndOfFile(h);
        }
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, cwd.c_str(), &si, &pi)) {
            why_not = "CreateProcess failed with error " + std::to_string(GetLastError()) + "\n";
            continue;
        }
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        why_not.clear();
        status = -1;
        const bool ended = GetExitCodeProcess(pi.hProcess, &code);
        if (ended) status = static_cast<int>(code);
        else why_not = "GetExitCodeProcess failed with error " + std::to_string(GetLastError()) + "\n";
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        if (!ended || status != -1 || GetFileSize(o, nullptr) > 0 || GetFileSize(e, nullptr) > 0) break;
        why_not = "the process ended with status -1 before it wrote anything\n";
    }
    // The handles were opened without delete sharing, so the files could not be removed while
    // these are open.
    for (HANDLE h : {in, o, e}) CloseHandle(h);
    CliResult r{status, without_cr(read_file(out)), why_not + without_cr(read_file(err))};
    fs::remove(out);
    fs::remove(err);
    return r;
}
#else
namespace {
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        // A quote cannot be escaped inside single quotes: the string is closed, an escaped quote
        // added and a new string opened, so it's becomes 'it'\''s'.
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}
}  // namespace

CliResult run_cli(const std::vector<std::string>& args, const fs::path& cwd) {
    fs::path out = fs::temp_directory_path() / ("plenvix-cli-out-" + std::to_string(std::random_device{}()));
    fs::path err = out;
    err += ".err";
    // The redirections bind to plenvix-cli alone. If cd fails, the program does not run, both
    // texts stay empty and the status is the shell's.
    std::string cmd = "cd " + quote(cwd.string()) + " && " + quote(PLENVIX_CLI);
    for (const auto& a : args) cmd += " " + quote(a);
    cmd += " >" + quote(out.string()) + " 2>" + quote(err.string()) + " </dev/null";
    int rc = std::system(cmd.c_str());
    CliResult r{WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, read_file(out), read_file(err)};
    fs::remove(out);
    fs::remove(err);
    return r;
}
#endif

// The checksum is the XOR of the characters between $ and *, in two hex digits: AB gives 41 xor 42
// = 03, so the result is $AB*03.
std::string with_checksum(const std::string& body) {
    unsigned char sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", sum);
    return "$" + body + "*" + buf;
}

// The talker is the first two letters of the body, such as GP in GPGGA. Replacing it changes the
// sum, so the old checksum is cut off and a new one computed. The sentence must come with its $
// and its *.
std::string as_talker(const std::string& sentence, const std::string& talker) {
    std::string body = sentence.substr(1, sentence.rfind('*') - 1);
    body.replace(0, 2, talker);
    return with_checksum(body);
}

std::string ddmm(double deg, int deg_digits, int decimals) {
    double a = std::fabs(deg);
    int d = static_cast<int>(a);
    double m = (a - d) * 60.0;
    char buf[32];
    // The width counts two digits, the point and the decimals, so minutes keep their leading zero.
    // With 3 degree digits and 4 decimals 16.3 becomes 01618.0000. The sign is dropped here;
    // callers print it as a letter.
    std::snprintf(buf, sizeof buf, "%0*d%0*.*f", deg_digits, d, decimals + 3, decimals, m);
    return buf;
}

std::string gga(const std::string& time, double lat, double lon, int quality, double alt) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "GPGGA,%s,%s,%c,%s,%c,%d,08,1.0,%.1f,M,43.4,M,,0000", time.c_str(),
                  ddmm(lat, 2).c_str(), lat < 0 ? 'S' : 'N', ddmm(lon, 3).c_str(), lon < 0 ? 'W' : 'E', quality,
                  alt);
    return with_checksum(buf);
}

std::string rmc(const std::string& time, const std::string& date, double lat, double lon, double knots) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "GPRMC,%s,A,%s,%c,%s,%c,%.2f,90.0,%s,,,A", time.c_str(), ddmm(lat, 2).c_str(),
                  lat < 0 ? 'S' : 'N', ddmm(lon, 3).c_str(), lon < 0 ? 'W' : 'E', knots, date.c_str());
    return with_checksum(buf);
}

std::string convert_detail(const fs::path& dir, const std::string& log, const std::string& calc) {
    write_file(dir / "t.log", log);
    {
        KML_File kml(dir / "t.kml", "t.kml");
        kml.folder_open(calc, "0", "1");
        RecordingHost host;
        NMEA_to_Detail(dir / "t.log", parse_calculation(calc), kml, host);
        kml.folder_close();
        kml.close();
    }
    return read_document(dir / "t.kml");
}

std::string nmea_log(int fixes) {
    std::string log = "$GPTXT,start\n";
    for (int k = 0; k < fixes; ++k) {
        char t[32];
        // k = 75 gives 100115.000. The hour is fixed, so the times repeat after 3600 fixes.
        std::snprintf(t, sizeof t, "10%02d%02d.000", k / 60 % 60, k % 60);
        log += gga(t, 48.2 + k * 1e-4, 16.3, 1, 170.0 + k) + "\n" + rmc(t, "140626", 48.2 + k * 1e-4, 16.3, 20.0) + "\n";
    }
    return log;
}

std::vector<Member> members(const fs::path& archive) {
    std::vector<Member> out;
    int err = 0;
    // ZIP_CHECKCONS refuses an archive that contradicts itself, and such a file gives an empty
    // list just like a missing one.
    zip_t* za = zip_open(archive.u8string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st);
        Member m;
        m.name = st.name;
        m.deflated = st.comp_method == ZIP_CM_DEFLATE;
        m.content.resize(st.size);
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        zip_fread(f, m.content.data(), st.size);
        zip_fclose(f);
        out.push_back(m);
    }
    zip_close(za);
    return out;
}

fs::path corpus_dir() { return fs::path(PLENVIX_SHARED_DIR) / "corpus"; }

// Only standard output is caught; a command that wants its errors here adds 2>&1. The status is
// the wait status from pclose, not the bare exit code.
std::string shell(const std::string& cmd, int* status) {
    std::string out;
    std::FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int rc = pclose(p);
    if (status) *status = rc;
    return out;
}

// Of a KMZ only the first member is checked. The text is adapted to the schema and written to
// scratch for xmllint, while the file under test stays as it is.
bool valid_kml(const fs::path& kml, const fs::path& scratch, std::string& errors) {
    if (!shell_tools) return true;  // xmllint is the build machine's
    std::string text;
    if (kml.extension() == ".kmz") {
        const auto m = members(kml);
        if (m.empty()) {
            errors = "no member in " + kml.string();
            return false;
        }
        text = lf_text(m[0].content);
    } else {
        text = read_document(kml);
    }
    const std::string ns = "xmlns=\"http://earth.google.com/kml/2.2\"";
    // The schema is for the OGC namespace, so the declaration is swapped. The document must
    // contain it: replace throws when find comes back with npos.
    text.replace(text.find(ns), ns.size(), "xmlns=\"http://www.opengis.net/kml/2.2\"");
    const std::string open = "\t\t<open>0</open>\n", visible = "\t\t<visibility>1</visibility>\n";
    // The KML schema wants visibility before open. After a swap the text at p begins with
    // visibility, so searching again from p finds the next pair and the loop comes to an end.
    for (size_t p = text.find(open + visible); p != std::string::npos; p = text.find(open + visible, p)) {
        text.replace(p, open.size() + visible.size(), visible + open);
    }
    write_file(scratch, text);
    int status = 0;
    errors = shell("xmllint --noout --nonet --huge --schema '" + (corpus_dir().parent_path() / "schemas" / "kml22gx.xsd").string() +
                       "' '" + scratch.string() + "' 2>&1",
                   &status);
    return status == 0;
}

}  // namespace plenvix::test
