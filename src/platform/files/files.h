#pragma once
// Files in the game's folder: sequential text read field by field, sequential text written as
// quoted texts and plain numbers, and binary reads at byte positions. Failures throw
// MachineError with the codes of platform/errors.h.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tob {

class BoundedFile;
class Trace;

class Files {
 public:
  explicit Files(std::filesystem::path folder = ".", Trace* trace = nullptr);
  const std::filesystem::path& folder() const { return folder_; }
  void set_folder(std::filesystem::path folder) { folder_ = std::move(folder); }
  // The path of a file of the folder. Only plain file names are accepted (no separators, no
  // "..", not empty): anything else throws MachineError(kBadFileName).
  std::filesystem::path Resolve(std::string_view name) const;
  bool Exists(std::string_view name) const;
  // Renames the file name to "<stem>-<stamp><extension>" (then "-2", "-3"... while that name is
  // taken), never replacing another file, and returns the new name. Throws MachineError.
  std::string KeepAside(std::string_view name, std::string_view stamp) const;
  Trace* trace() const { return trace_; }
  // Keeps the file name (in any letter case) in folder instead: an installed game's data files
  // stay read-only while each player's score table lives in the player's own folder.
  void KeepElsewhere(std::string_view name, std::filesystem::path folder);
  // The folder the file name is kept in: folder() unless KeepElsewhere() said otherwise.
  const std::filesystem::path& FolderOf(std::string_view name) const;

  // A file of the folder held in memory: readers find it before any file on disk of that name
  // (in any letter case). For tools and fuzzing, where the bytes are at hand already.
  void AddMemoryFile(std::string_view name, std::string bytes);
  std::shared_ptr<const std::string> MemoryFile(std::string_view name) const;

 private:
  std::filesystem::path folder_;
  std::map<std::string, std::filesystem::path> elsewhere_;  // by upper-case name
  Trace* trace_;
  std::map<std::string, std::shared_ptr<const std::string>> memory_;  // by upper-case name
};

// Field syntax: a field ends at a comma or a line end (CR LF, LF or CR); blanks before a field
// are skipped; a field beginning with a double quote runs to the next double quote (commas and
// line ends inside belong to it) and whatever follows up to the separator is dropped; an
// unquoted field loses its trailing blanks. A Ctrl+Z byte ends the file.
class FieldReader {
 public:
  // Throws MachineError(kFileNotFound) only when the file does not exist (or is no regular file:
  // a FIFO or device is never opened); a file that exists but cannot be read throws
  // kPermissionDenied or kDeviceIoError; a file longer than max_bytes throws kBadFileMode before
  // any of it is read.
  FieldReader(const Files& files, std::string_view name,
              std::size_t max_bytes = static_cast<std::size_t>(-1));
  // Reads fields from text already in memory.
  explicit FieldReader(std::string text);
  ~FieldReader();
  FieldReader(const FieldReader&) = delete;
  FieldReader& operator=(const FieldReader&) = delete;

  // Throws MachineError(kInputPastEnd) when nothing remains.
  std::string ReadField();
  // A number field (leading sign, digits, point, exponent). Throws kTypeMismatch for text that is
  // not a number, kInputPastEnd at the end.
  double ReadNumber();
  // A number field rounded half to even into 16 bits; throws kTypeMismatch outside -32768..32767.
  int16_t ReadInt16();
  // True when nothing but line ends and a Ctrl+Z remains.
  bool AtEnd() const;
  void Close();

 private:
  std::string data_;
  std::size_t pos_ = 0;
  bool open_ = false;
};

// Lines of fields as the game writes them: fields separated by commas, texts in double quotes,
// numbers plain, lines ended CR LF.
class FieldText {
 public:
  virtual ~FieldText() = default;
  void WriteText(std::string_view text);
  void WriteNumber(double value);  // 40, -3, .5 (as BASIC writes them)
  void EndLine();
  const std::string& text() const { return text_; }

 protected:
  virtual void CheckOpen() const {}

 private:
  void Separator();
  std::string text_;
  bool line_started_ = false;
};

// Field text for a file of the folder, kept until Commit() puts it in place with ReplaceFile()
// of platform/files/folder.h: the old file stays whole until the new one is complete, and nothing
// planted in the folder can redirect the write.
class FieldWriter : public FieldText {
 public:
  // Throws MachineError(kBadFileName) for a name that is not a plain file name.
  FieldWriter(const Files& files, std::string_view name);
  ~FieldWriter() override;  // without Commit(): nothing is written, the old file kept
  FieldWriter(const FieldWriter&) = delete;
  FieldWriter& operator=(const FieldWriter&) = delete;

  // Writes, syncs and renames over the target. Throws kDiskFull, kPermissionDenied,
  // kBadFileMode (the target is a link or a special file), kDeviceIoError...
  void Commit();

 protected:
  void CheckOpen() const override;

 private:
  const Files& files_;
  std::string name_;
  std::filesystem::path target_;
  bool committed_ = false;
};

class BinaryFile {
 public:
  // Throws MachineError(kFileNotFound).
  BinaryFile(const Files& files, std::string_view name);
  ~BinaryFile();
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;
  uint64_t Size() const { return size_; }
  // Reads up to n bytes at byte position pos (0-based); returns how many were read (fewer at
  // the end of the file), the rest of buf is zero-filled.
  std::size_t ReadAt(uint64_t pos, void* buf, std::size_t n);

 private:
  std::unique_ptr<BoundedFile> file_;
  std::shared_ptr<const std::string> memory_;  // instead of file_, for a file held in memory
  uint64_t size_ = 0;
};

}  // namespace tob
