/*
 * Finds the game's data files by DOS-style names and reads and writes their comma-separated fields
 * and raw bytes. Files turns a name into a path, preferring a copy held in memory to one on disk.
 * FieldReader loads a whole file at once and hands out fields from a moving position, while
 * BinaryFile reads at any position on request. On the writing side, text gathers in memory and
 * reaches the disk only at Commit. Failures are thrown as MachineError with a code the callers can
 * tell apart.
 */
#include "platform/files/files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <system_error>

#include "platform/errors.h"
#include "platform/files/bounded_read.h"
#include "platform/files/folder.h"
#include "platform/files/posix_files.h"
#include "platform/random.h"
#include "platform/trace/trace.h"

namespace tob {

namespace {

// The DOS end-of-text mark: FieldReader drops it and whatever follows.
constexpr char kCtrlZ = 0x1A;

[[noreturn]] void Fail(int code, std::string_view name, std::string_view what) {
  throw MachineError(code, std::string(name) + ": " + std::string(what));
}

void TraceFile(Trace* trace, std::string_view what, std::string_view name) {
  if (trace != nullptr) trace->File(what, name);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Upper-cases ASCII letters only: DOS file names compare without regard to case.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Decimal number syntax: sign, digits, point, digits, exponent (E or D, as BASIC wrote doubles).
bool ParseNumber(std::string_view text, double& out) {
  // Copies the text into clean while checking it, so strtod sees only syntax accepted here. A D
  // exponent becomes e: "1.5D+03" is converted as "1.5e+03", giving 1500. out is written only on
  // success.
  std::size_t i = 0, n = text.size();
  std::string clean;
  if (i < n && (text[i] == '+' || text[i] == '-')) clean.push_back(text[i++]);
  std::size_t digits = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    clean.push_back(text[i++]);
    ++digits;
  }
  if (i < n && text[i] == '.') {
    clean.push_back(text[i++]);
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      clean.push_back(text[i++]);
      ++digits;
    }
  }
  // ".5" and "5." pass; a lone sign or point does not.
  if (digits == 0) return false;
  if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    clean.push_back('e');
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) clean.push_back(text[i++]);
    std::size_t exp_digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      clean.push_back(text[i++]);
      ++exp_digits;
    }
    if (exp_digits == 0) return false;
  }
  // Leftover characters refuse the whole text, so "12AB" is not read as 12.
  if (i != n) return false;
  errno = 0;
  double v = std::strtod(clean.c_str(), nullptr);
  // An exponent too large, as in 1E999, converts to infinity and is refused.
  if (!std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

// --- Files ----------------------------------------------------------------------------------

Files::Files(std::filesystem::path folder, Trace* trace)
    : folder_(std::move(folder)), trace_(trace) {}

// Tries the exact name first, then a scan that ignores case. When neither finds a file the exact
// path is still returned, so a writer can create it and a reader reports it missing. The explicit
// length 4 makes the NUL inside the literal one of the forbidden characters.
std::filesystem::path Files::Resolve(std::string_view name) const {
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\\\0:", 4)) != std::string_view::npos)
    Fail(kBadFileName, name, "not a plain file name");
  const std::filesystem::path& folder = FolderOf(name);
  std::filesystem::path exact = folder / std::string(name);
  // A memory file needs no disk lookup; the path is then only nominal.
  if (MemoryFile(name)) return exact;
  std::error_code ec;
  if (std::filesystem::exists(exact, ec)) return exact;
  // The game names its files in capitals, as DOS did; a copy unpacked in another case still
  // belongs to it.
  std::string wanted = Upper(name);
  // A folder that cannot be listed sets ec, which ends the scan as if nothing matched.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (Upper(it->path().filename().string()) == wanted) return it->path();
  }
  return exact;
}

// Keyed in capitals, as FolderOf looks it up; a second call for the same name replaces the folder.
void Files::KeepElsewhere(std::string_view name, std::filesystem::path folder) {
  elsewhere_[Upper(name)] = std::move(folder);
}

const std::filesystem::path& Files::FolderOf(std::string_view name) const {
  if (elsewhere_.empty()) return folder_;
  const auto it = elsewhere_.find(Upper(name));
  return it == elsewhere_.end() ? folder_ : it->second;
}

// False for a folder or other non-regular file, and also when the disk lookup fails.
bool Files::Exists(std::string_view name) const {
  std::error_code ec;
  try {
    const std::filesystem::path path = Resolve(name);
    if (MemoryFile(name)) return true;
    return std::filesystem::is_regular_file(path, ec);
  } catch (const MachineError&) {
    return false;  // a name that cannot be a file of the folder names no file there
  }
}

// Renames a file within its own folder and returns the new name without the folder. With stamp
// "X", SCORES.DAT becomes SCORES-X.DAT, or SCORES-X-2.DAT if that is taken, and so on up to 999.
std::string Files::KeepAside(std::string_view name, std::string_view stamp) const {
  const std::filesystem::path from = Resolve(name);
  const std::string stem = from.stem().string();
  const std::string extension = from.extension().string();
  for (int n = 1; n < 1000; ++n) {
    std::string aside = stem + "-" + std::string(stamp);
    if (n > 1) aside += "-" + std::to_string(n);
    aside += extension;
    const std::filesystem::path to = from.parent_path() / aside;
    // A hard link fails rather than replace a file of that name, which a plain rename would.
    int err = HardLink(from, to);
    // Linking before removing means the contents have at least one name throughout. If the old
    // name cannot be removed, the new one is withdrawn so that the file does not stay under both.
    if (err == 0) {
      if ((err = RemoveName(from)) != 0) {
        RemoveName(to);
        Fail(CodeForErrno(err), name, std::strerror(err));
      }
      TraceFile(trace_, "kept aside", std::string(name) + " as " + aside);
      return aside;
    }
    // The name is taken: try the next number.
    if (err == EEXIST) continue;
    if (err != EPERM && err != ENOTSUP && err != EXDEV)
      Fail(CodeForErrno(err), name, std::strerror(err));
    // A file system without hard links: check, then rename.
    std::error_code ec;
    // An error while looking counts as taken, because the rename below could replace a file there.
    if (std::filesystem::exists(to, ec) || ec) continue;
    std::filesystem::rename(from, to, ec);
    if (ec) Fail(CodeForErrno(ec.value()), name, ec.message());
    TraceFile(trace_, "kept aside", std::string(name) + " as " + aside);
    return aside;
  }
  Fail(kPermissionDenied, name, "no free name to keep the file aside");
}

// The bytes are shared and constant, so a BinaryFile already holding them keeps them even if the
// entry is replaced.
void Files::AddMemoryFile(std::string_view name, std::string bytes) {
  memory_[Upper(name)] = std::make_shared<const std::string>(std::move(bytes));
}

std::shared_ptr<const std::string> Files::MemoryFile(std::string_view name) const {
  if (memory_.empty()) return nullptr;
  auto it = memory_.find(Upper(name));
  return it == memory_.end() ? nullptr : it->second;
}

// --- FieldReader ----------------------------------------------------------------------------

FieldReader::FieldReader(const Files& files, std::string_view name, std::size_t max_bytes) {
  std::filesystem::path path = files.Resolve(name);
  // The limit applies to the full size, before the cut at Ctrl-Z; a file of exactly max_bytes
  // passes.
  auto too_long = [&](uint64_t size) {
    if (size > max_bytes)
      Fail(kBadFileMode, name, "larger than " + std::to_string(max_bytes) + " bytes");
  };
  if (auto memory = files.MemoryFile(name)) {
    too_long(memory->size());
    data_ = *memory;
    std::size_t eof = data_.find(kCtrlZ);
    if (eof != std::string::npos) data_.resize(eof);
    open_ = true;
    TraceFile(files.trace(), "open", std::string(name) + " read");
    return;
  }
  std::unique_ptr<BoundedFile> file;
  try {
    // Opened without a limit on purpose: BoundedFile reports an overlong file as kBadFileMode,
    // which the handler below would turn into "not found". The size is checked afterwards instead.
    file = std::make_unique<BoundedFile>(path, BoundedFile::kNoLimit);
  } catch (const MachineError& error) {
    // Anything but a regular file (a FIFO, a device, a folder) is no data file of the game's:
    // it is never read, and the game says it is missing, as for a name that is not there.
    if (error.code() != kFileNotFound && error.code() != kBadFileMode) throw;
    TraceFile(files.trace(), "missing", name);
    Fail(kFileNotFound, name, error.code() == kFileNotFound ? "file not found" : "not a file");
  }
  too_long(file->size());
  data_ = file->ReadUpTo(max_bytes);
  std::size_t eof = data_.find(kCtrlZ);
  if (eof != std::string::npos) data_.resize(eof);
  open_ = true;
  TraceFile(files.trace(), "open", std::string(name) + " read");
}

FieldReader::FieldReader(std::string text) : data_(std::move(text)), open_(true) {
  std::size_t eof = data_.find(kCtrlZ);
  if (eof != std::string::npos) data_.resize(eof);
}

FieldReader::~FieldReader() = default;

void FieldReader::Close() {
  open_ = false;
  data_.clear();
  pos_ = 0;
}

// Looks ahead without moving pos_. Trailing blanks and line ends count as the end, but a comma
// does not, since ReadField would still return an empty field for it. A closed reader is at its
// end.
bool FieldReader::AtEnd() const {
  if (!open_) return true;
  for (std::size_t i = pos_; i < data_.size(); ++i)
    if (!IsBlank(data_[i]) && !IsLineEnd(data_[i])) return false;
  return true;
}

// Returns the next field and leaves pos_ just past its separator. From the line "A,B" , 12 the
// first call gives A,B: it skips the blank after the closing quote and consumes the comma. The
// second call skips the leading blank and gives 12.
std::string FieldReader::ReadField() {
  if (!open_) throw MachineError(kBadFileNumber, "read from a closed file");
  // Blanks and line ends before a field are skipped, as BASIC's sequential input skipped them,
  // so blank lines never produce fields.
  while (pos_ < data_.size() && (IsBlank(data_[pos_]) || IsLineEnd(data_[pos_]))) ++pos_;
  if (pos_ >= data_.size()) throw MachineError(kInputPastEnd, "input past end of file");

  std::string field;
  // Inside quotes, commas, blanks and line ends belong to the field. Without a closing quote the
  // field runs to the end of the data.
  if (data_[pos_] == '"') {
    std::size_t close = data_.find('"', pos_ + 1);
    if (close == std::string::npos) close = data_.size();
    field = data_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close < data_.size() ? close + 1 : close;
    // Whatever stands between the closing quote and the separator is not part of the field.
    while (pos_ < data_.size() && data_[pos_] != ',' && !IsLineEnd(data_[pos_])) ++pos_;
  } else {
    std::size_t start = pos_;
    while (pos_ < data_.size() && data_[pos_] != ',' && !IsLineEnd(data_[pos_])) ++pos_;
    field = data_.substr(start, pos_ - start);
    while (!field.empty() && IsBlank(field.back())) field.pop_back();
  }
  // Consume the separator: a comma, or one line end (CR LF counts as one).
  if (pos_ < data_.size()) {
    // Just one separator is consumed, so 1,,2 yields an empty middle field. A comma at the end of
    // a line yields none, because the next call skips the line end first.
    if (data_[pos_] == '\r') {
      ++pos_;
      if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
    } else if (data_[pos_] == ',' || data_[pos_] == '\n') {
      ++pos_;
    }
  }
  return field;
}

double FieldReader::ReadNumber() {
  std::string field = ReadField();
  // An empty field reads as 0, as it did in BASIC.
  if (field.empty()) return 0.0;
  double value = 0;
  if (!ParseNumber(field, value))
    throw MachineError(kTypeMismatch, "not a number: \"" + field.substr(0, 40) + "\"");
  return value;
}

int16_t FieldReader::ReadInt16() {
  double value = ReadNumber();
  // Checked before rounding so that the value fits an int. The bounds admit the halves: -32768.5
  // rounds to the even -32768 and is accepted, while 32767.5 rounds to 32768 and is refused by the
  // second check.
  if (!(value >= -32768.5 && value <= 32767.5))
    throw MachineError(kTypeMismatch, "number out of range");
  int rounded = RoundHalfEven(value);
  if (rounded < -32768 || rounded > 32767) throw MachineError(kTypeMismatch, "number out of range");
  return static_cast<int16_t>(rounded);
}

// --- FieldWriter ----------------------------------------------------------------------------

void FieldText::Separator() {
  // Checked first, so a writer that is already closed throws before its text changes.
  CheckOpen();
  if (line_started_) text_.push_back(',');
  line_started_ = true;
}

// Text is always quoted, so commas and line ends in it survive ReadField. A text such as 5" gun
// comes back as 5' gun.
void FieldText::WriteText(std::string_view text) {
  Separator();
  text_.push_back('"');
  // A quote inside a text would end the field early on reading; an apostrophe keeps it readable.
  for (char c : text) text_.push_back(c == '"' ? '\'' : c);
  text_.push_back('"');
}

// Writes forms ParseNumber can read back: 12 as 12, 0.25 as .25, 12345678 as 1.234568E+07.
// Infinities and not-a-number become 0, having no form it accepts. Whole numbers under ten million
// skip the rounding to seven digits, as they have no more than that.
void FieldText::WriteNumber(double value) {
  Separator();
  std::string text;
  if (!std::isfinite(value) || value == 0.0) {
    text = "0";
  } else if (value == std::trunc(value) && std::fabs(value) < 1e7) {
    text = std::to_string(static_cast<long long>(value));
  } else {
    char buf[40];
    // Seven significant digits, as a single-precision BASIC number printed.
    std::snprintf(buf, sizeof buf, "%.7G", value);
    text = buf;
    // BASIC prints no zero before the point: .5 and -.5.
    if (text.rfind("0.", 0) == 0)
      text.erase(0, 1);
    else if (text.rfind("-0.", 0) == 0)
      text.erase(1, 1);
  }
  text_ += text;
}

// Clearing the flag lets the next line's first field go without a comma.
void FieldText::EndLine() {
  CheckOpen();
  text_ += "\r\n";
  line_started_ = false;
}

// Only the name is settled here. A writer destroyed without Commit leaves an existing file
// untouched.
FieldWriter::FieldWriter(const Files& files, std::string_view name)
    : files_(files), name_(name), target_(files.Resolve(name)) {
  TraceFile(files.trace(), "open", std::string(name) + " write");
}

FieldWriter::~FieldWriter() = default;

void FieldWriter::CheckOpen() const {
  if (committed_) throw MachineError(kBadFileNumber, name_ + ": file already closed");
}

// Hands over the complete text in one step. committed_ is set only after ReplaceFile returns, so
// if that throws the writer stays open and Commit can be called again.
void FieldWriter::Commit() {
  CheckOpen();
  const std::filesystem::path folder = target_.parent_path();
  ReplaceFile(folder.empty() ? std::filesystem::path(".") : folder, target_.filename().string(),
              text());
  committed_ = true;
  TraceFile(files_.trace(), "written", name_);
}

// --- BinaryFile -----------------------------------------------------------------------------

BinaryFile::BinaryFile(const Files& files, std::string_view name) {
  std::filesystem::path path = files.Resolve(name);
  // Shares the memory file's bytes instead of copying them; file_ then stays null, and ReadAt
  // chooses its source by memory_.
  if ((memory_ = files.MemoryFile(name))) {
    size_ = memory_->size();
    TraceFile(files.trace(), "open", std::string(name) + " binary");
    return;
  }
  try {
    file_ = std::make_unique<BoundedFile>(path, BoundedFile::kNoLimit);
  } catch (const MachineError& error) {
    // A folder or device is reported as missing too; other errors, such as kPermissionDenied, pass
    // through unchanged.
    if (error.code() != kFileNotFound && error.code() != kBadFileMode) throw;
    TraceFile(files.trace(), "missing", name);
    Fail(kFileNotFound, name, "file not found");
  }
  size_ = file_->size();
  TraceFile(files.trace(), "open", std::string(name) + " binary");
}

BinaryFile::~BinaryFile() = default;

// Fills all n bytes of buf, with zeros beyond the data, and returns how many were really read.
// With size 100, position 90 and n 20 it returns 10 and zeroes the last ten; from position 100 on
// it returns 0.
std::size_t BinaryFile::ReadAt(uint64_t pos, void* buf, std::size_t n) {
  auto* bytes = static_cast<unsigned char*>(buf);
  std::size_t got = 0;
  if (memory_) {
    if (pos < size_) {
      // pos is below size_ here, so the unsigned subtraction cannot wrap.
      got = static_cast<std::size_t>(std::min<uint64_t>(n, size_ - pos));
      std::memcpy(bytes, memory_->data() + pos, got);
    }
  } else if (pos < size_) {
    got = file_->ReadAt(pos, bytes, static_cast<std::size_t>(std::min<uint64_t>(n, size_ - pos)));
  }
  if (got < n) std::memset(bytes + got, 0, n - got);
  return got;
}

}  // namespace tob
