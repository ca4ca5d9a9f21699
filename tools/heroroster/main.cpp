// heroroster: turns a text roster of heroes (UTF-8, one hero per line) into
// the 32-byte GBK records that herobook reads from "input.dat", and such a
// data file back into text.
//
// This file is compiled with a UTF-8 execution character set: its texts are
// written to a UTF-8 terminal. The one piece that differs between platforms
// is the conversion between UTF-8 and GBK, in convert() below.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#elif defined(__EMSCRIPTEN__)
#include <emscripten.h>

// On the web page the C library has no GBK: the page that runs the tool
// hands it the conversion, as its function convertText(toGbk, bytes), which
// gives the converted bytes or null. Gives the length written to `target`,
// or -1 on a failure or when `target` is too small.
EM_JS(int, page_convert,
      (int to_gbk, const char* source, int source_size, char* target, int target_size), {
  const done = Module["convertText"](to_gbk !== 0, HEAPU8.slice(source, source + source_size));
  if (!done || done.length > target_size) return -1;
  HEAPU8.set(done, target);
  return done.length;
});
#else
#include <iconv.h>
#endif

namespace {

const std::size_t record_size = 32;
const std::size_t name_size = 20;  // the name field, terminator included

const char usage_text[] =
    "usage: heroroster pack ROSTER.txt FILE.dat\n"
    "       heroroster unpack FILE.dat [ROSTER.txt]\n"
    "\n"
    "pack   reads a text roster and writes its heroes as herobook's 32-byte\n"
    "       records (FILE.dat is replaced; nothing is written if the roster\n"
    "       has an error).\n"
    "unpack reads such a data file and writes it as a text roster, to\n"
    "       ROSTER.txt or else to standard output.\n"
    "\n"
    "A text roster is UTF-8 text with one hero per line:\n"
    "\n"
    "    NAME SEX QINGGONG WUGONG        for example:  石青峰 0 70 85\n"
    "\n"
    "NAME is everything before the last three fields (it may hold spaces but\n"
    "is never empty) and takes at most 19 bytes in GBK, so at most 9 Chinese\n"
    "characters; SEX is 0 for a male hero and any other number for a female\n"
    "one; QINGGONG and WUGONG are the two skill values. The three numbers\n"
    "are decimal integers from -2147483648 to 2147483647. Fields are\n"
    "separated by spaces or tabs; blank lines and lines that start with #\n"
    "are skipped. In the records the bytes after a name's end are zeros;\n"
    "unpack does not show them.\n";

struct record {
  char bytes[record_size];
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimmed(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && is_blank(s[b])) ++b;
  while (e > b && is_blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool parse_int(const std::string& word, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) {
    negative = word[0] == '-';
    i = 1;
  }
  if (i == word.size()) return false;
  std::int64_t magnitude = 0;
  for (; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return false;
    magnitude = magnitude * 10 + (word[i] - '0');
    if (magnitude > 2147483648LL) return false;
  }
  if (!negative && magnitude > 2147483647LL) return false;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

// The two character sets of the tool: the text roster's and the records'.
enum class charset { utf8, gbk };

// Converts `in` from the character set `from` to the other one. Fails on
// input that is not valid text in `from` or has no form in the other set.
bool convert(charset from, const std::string& in, std::string& out) {
  out.clear();
  if (in.empty()) return true;
  if (in.size() > INT_MAX / 4) return false;
#if defined(_WIN32)
  // Through UTF-16; code page 936 is GBK. Neither step may guess: an
  // invalid byte or a character GBK lacks is a failure.
  const UINT from_page = from == charset::utf8 ? CP_UTF8 : 936;
  const UINT to_page = from == charset::utf8 ? 936 : CP_UTF8;
  const int in_size = static_cast<int>(in.size());
  const int wide_size =
      MultiByteToWideChar(from_page, MB_ERR_INVALID_CHARS, in.data(), in_size, nullptr, 0);
  if (wide_size <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  MultiByteToWideChar(from_page, MB_ERR_INVALID_CHARS, in.data(), in_size, wide.data(),
                      wide_size);
  BOOL lost = FALSE;
  const DWORD flags = to_page == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL* const lost_at = to_page == CP_UTF8 ? nullptr : &lost;  // not allowed for UTF-8
  const int out_size =
      WideCharToMultiByte(to_page, flags, wide.data(), wide_size, nullptr, 0, nullptr, lost_at);
  if (out_size <= 0 || lost) return false;
  out.resize(static_cast<std::size_t>(out_size));
  WideCharToMultiByte(to_page, flags, wide.data(), wide_size, out.data(), out_size, nullptr,
                      lost_at);
  return true;
#elif defined(__EMSCRIPTEN__)
  // A character takes at most three bytes in UTF-8 and two in GBK.
  std::vector<char> buf(in.size() * 3 + 16);
  const int size = page_convert(from == charset::utf8 ? 1 : 0, in.data(),
                                static_cast<int>(in.size()), buf.data(),
                                static_cast<int>(buf.size()));
  if (size < 0) return false;
  out.assign(buf.data(), static_cast<std::size_t>(size));
  return true;
#else
  iconv_t cd = from == charset::utf8 ? iconv_open("GBK", "UTF-8") : iconv_open("UTF-8", "GBK");
  if (cd == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1))) return false;
  std::vector<char> buf(in.size() * 4 + 16);
  std::string source = in;
  char* src = source.data();
  std::size_t src_left = source.size();
  char* dst = buf.data();
  std::size_t dst_left = buf.size();
  const std::size_t done = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1) || src_left != 0) return false;
  out.assign(buf.data(), buf.size() - dst_left);
  return true;
#endif
}

void put_le32(char* at, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((u >> (8 * i)) & 0xffu);
}

std::int32_t get_le32(const char* at) {
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(at[i]);
  return static_cast<std::int32_t>(u);
}

// The system's text for the error number `why`, taken right after the call
// that failed; `otherwise` when that call set none.
std::string reason(int why, const char* otherwise) {
  return why != 0 ? std::strerror(why) : otherwise;
}

// Reads the whole file into `bytes`. Returns an empty string, or what failed
// and why: "cannot read PATH: ...".
std::string read_whole(const char* path, std::string& bytes) {
  errno = 0;
  std::FILE* fp = std::fopen(path, "rb");
  if (fp == nullptr) return std::string("cannot read ") + path + ": " + reason(errno, "cannot open");
  char buf[65536];
  std::size_t got = 0;
  while ((got = std::fread(buf, 1, sizeof buf, fp)) > 0) bytes.append(buf, got);
  const std::string problem =
      std::ferror(fp) != 0 ? std::string("cannot read ") + path + ": " + reason(errno, "read error")
                           : "";
  std::fclose(fp);
  return problem;
}

// Writes `size` bytes to a new file, or to an existing one emptied first.
// Returns an empty string, or what failed and why: "cannot create PATH: ..."
// or "cannot write PATH: ...". A file that could not be written whole is not
// left behind; but a link or a device is not ours to remove.
std::string write_whole(const char* path, const void* data, std::size_t size) {
  errno = 0;
  std::FILE* fp = std::fopen(path, "wb");
  if (fp == nullptr)
    return std::string("cannot create ") + path + ": " + reason(errno, "cannot open");
  int why = 0;
  if (size != 0 && std::fwrite(data, 1, size, fp) != size) why = errno != 0 ? errno : EIO;
  errno = 0;
  if (std::fclose(fp) != 0 && why == 0) why = errno != 0 ? errno : EIO;
  if (why == 0) return "";
  std::error_code ec;
  if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::regular)
    std::remove(path);
  return std::string("cannot write ") + path + ": " + std::strerror(why);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "heroroster: %s\n", message.c_str());
  return 1;
}

// Parses one roster line into a record; returns an empty string on success
// or what is wrong with the line.
std::string parse_line(const std::string& line, record& rec) {
  std::vector<std::string> numbers;
  std::string rest = trimmed(line);
  for (int k = 0; k < 3; ++k) {
    std::size_t cut = rest.size();
    while (cut > 0 && !is_blank(rest[cut - 1])) --cut;
    if (cut == 0) return "expected NAME SEX QINGGONG WUGONG";
    numbers.insert(numbers.begin(), rest.substr(cut));
    rest = trimmed(rest.substr(0, cut));
  }
  const std::string& name = rest;
  std::int32_t values[3] = {0, 0, 0};
  const char* field[3] = {"SEX", "QINGGONG", "WUGONG"};
  for (int k = 0; k < 3; ++k) {
    if (!parse_int(numbers[static_cast<std::size_t>(k)], values[k]))
      return std::string(field[k]) + " \"" + numbers[static_cast<std::size_t>(k)] +
             "\" is not an integer from -2147483648 to 2147483647";
  }
  if (name.find('\0') != std::string::npos) return "the name holds a zero byte";
  std::string gbk;
  if (!convert(charset::utf8, name, gbk))
    return "the name \"" + name + "\" is not UTF-8 text that GBK can hold";
  if (gbk.size() > name_size - 1)
    return "the name \"" + name + "\" takes " + std::to_string(gbk.size()) +
           " bytes in GBK; at most 19 fit";
  std::memset(rec.bytes, 0, sizeof rec.bytes);
  std::memcpy(rec.bytes, gbk.data(), gbk.size());
  put_le32(rec.bytes + 20, values[0]);
  put_le32(rec.bytes + 24, values[1]);
  put_le32(rec.bytes + 28, values[2]);
  return "";
}

int pack(const char* roster_path, const char* data_path) {
  std::string text;
  const std::string unread = read_whole(roster_path, text);
  if (!unread.empty()) return fail(unread);
  // Some editors begin a UTF-8 file with a byte order mark.
  if (text.compare(0, 3, "\xef\xbb\xbf") == 0) text.erase(0, 3);

  std::vector<record> records;
  std::size_t line_no = 0, start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    ++line_no;
    const std::string content = trimmed(line);
    if (content.empty() || content[0] == '#') continue;
    record rec{};
    const std::string problem = parse_line(content, rec);
    if (!problem.empty())
      return fail(std::string(roster_path) + ":" + std::to_string(line_no) + ": " + problem);
    records.push_back(rec);
  }

  const std::string problem =
      write_whole(data_path, records.data(), records.size() * sizeof(record));
  return problem.empty() ? 0 : fail(problem);
}

int unpack(const char* data_path, const char* roster_path) {
  std::string bytes;
  const std::string unread = read_whole(data_path, bytes);
  if (!unread.empty()) return fail(unread);

  std::string text = "# NAME SEX QINGGONG WUGONG (SEX: 0 male, other values female)\n";
  const std::size_t count = bytes.size() / record_size;
  for (std::size_t i = 0; i < count; ++i) {
    const char* rec = bytes.data() + i * record_size;
    const void* end = std::memchr(rec, '\0', name_size);
    const std::size_t len =
        end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - rec) : name_size;
    std::string name;
    if (!convert(charset::gbk, std::string(rec, len), name))
      return fail(std::string(data_path) + ": record " + std::to_string(i + 1) +
                  ": the name is not GBK text");
    text += name + " " + std::to_string(get_le32(rec + 20)) + " " +
            std::to_string(get_le32(rec + 24)) + " " + std::to_string(get_le32(rec + 28)) + "\n";
  }
  if (bytes.size() % record_size != 0)
    std::fprintf(stderr, "heroroster: %s: the last %zu bytes are not a whole record; skipped\n",
                 data_path, bytes.size() % record_size);

  // Standard output is checked once, at the end of the run.
  if (roster_path == nullptr) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  const std::string problem = write_whole(roster_path, text.data(), text.size());
  return problem.empty() ? 0 : fail(problem);
}

// The exit status of the run. Standard output is closed here, so that output
// that could not be written (a full disk, a closed console) is seen: that is
// the one failure told on standard error, with status 1.
int output_status() {
  const bool failed = std::ferror(stdout) != 0;
  if (std::fclose(stdout) == 0 && !failed) return 0;
  const int why = errno;
  std::fprintf(stderr, "heroroster: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 2;
  if (argc == 4 && std::strcmp(argv[1], "pack") == 0) {
    status = pack(argv[2], argv[3]);
  } else if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "unpack") == 0) {
    status = unpack(argv[2], argc == 4 ? argv[3] : nullptr);
  } else if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(usage_text, stdout);
    status = 0;
  } else {
    std::fputs(usage_text, stderr);
  }
  // Every file has been closed and checked; the console is checked last.
  const int console = output_status();
  return status != 0 ? status : console;
}
