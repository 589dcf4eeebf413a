// Sequential fields, number writing, safe rewriting and binary reads of the game's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files/files.h"
#include "platform/trace/trace.h"
#include "temp_folder.h"

namespace tob {
namespace {

// Each test gets a temporary folder of its own and a Files that looks there; raw bytes go in and
// out past the code under test.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { files.set_folder(dir); }
  // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
  // before the next line opens it. Binary mode keeps \r\n and \x1A as given.
  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Asks AtEnd before each read, because ReadField with nothing left throws instead of returning
  // an empty text.
  std::vector<std::string> AllFields(const std::string& bytes) {
    Put("T.TXT", bytes);
    FieldReader r(files, "T.TXT");
    std::vector<std::string> out;
    while (!r.AtEnd()) out.push_back(r.ReadField());
    return out;
  }
  // Gives 0 when nothing was thrown. An exception of another type is not caught here and fails the
  // test.
  static int CodeOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const MachineError& e) {
      return e.code();
    }
    return 0;
  }
  test::TempFolder folder{"toberick-files"};
  // Initialised from folder, so it must stay declared below it.
  const std::filesystem::path dir = folder.path();
  Files files;
};

using Fields = std::vector<std::string>;

TEST_F(FilesTest, FieldSyntax) {
  struct Case {
    const char* in;
    Fields want;
  };
  // Blanks around a plain field are dropped, while commas and line ends inside quotes belong to
  // the field. What follows a closing quote up to the comma is skipped. \x1A ends the text even
  // with more bytes behind it; its literal is split there because the a and f of "after" would
  // otherwise be read as more hex digits.
  for (const Case& c : std::vector<Case>{
           {"a,b\r\nc\r\n", {"a", "b", "c"}},
           {"  lead,trail   ,\tx\n", {"lead", "trail", "x"}},
           {"\"has, comma\",\"line\r\nend\"\r\n", {"has, comma", "line\r\nend"}},
           {"\"quoted\"junk,next\n", {"quoted", "next"}},
           {"a,,b\n", {"a", "", "b"}},
           {"one\rtwo\nthree\r\nfour", {"one", "two", "three", "four"}},
           {"x\r\n\r\n\r\ny\r\n", {"x", "y"}},  // blank lines hold no fields
           {"-30,-30,<END>\r\n\x1A"
            "after,eof",
            {"-30", "-30", "<END>"}},
           {"\"unterminated, to the end", {"unterminated, to the end"}},
           {"\xB0\xAA,\"\xC9\xCD\"\r\n", {"\xB0\xAA", "\xC9\xCD"}},  // bytes above 127 as they are
       }) {
    EXPECT_EQ(AllFields(c.in), c.want) << c.in;
  }
}

TEST_F(FilesTest, EndOfFileAndClosedReads) {
  // The blank line and the \x1A hold no field, so AtEnd is already true once "only" is read.
  Put("T.TXT", "only\r\n\r\n\x1A");
  FieldReader r(files, "T.TXT");
  EXPECT_FALSE(r.AtEnd());
  EXPECT_EQ(r.ReadField(), "only");
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(CodeOf([&] { r.ReadField(); }), kInputPastEnd);
  EXPECT_EQ(CodeOf([&] { r.ReadNumber(); }), kInputPastEnd);
  r.Close();
  // Closed is a different error from used up, though no field was left in either case.
  EXPECT_EQ(CodeOf([&] { r.ReadField(); }), kBadFileNumber);
  Put("EMPTY.TXT", "");
  FieldReader e(files, "EMPTY.TXT");
  EXPECT_TRUE(e.AtEnd());
}

TEST_F(FilesTest, NumbersAndTheirErrors) {
  // A field that does not convert is still used up: after abc fails, the next call gets 12x, and
  // the one after that -32768.4. D works as an exponent letter like E, so 1.5D-1 is 0.15.
  Put("N.TXT", "40,-3,.5,2.5,+1E3,1.5D-1,,3.5,abc,12x,-32768.4,32767.6,1e400\r\n");
  FieldReader r(files, "N.TXT");
  EXPECT_EQ(r.ReadNumber(), 40);
  EXPECT_EQ(r.ReadNumber(), -3);
  EXPECT_EQ(r.ReadNumber(), 0.5);
  EXPECT_EQ(r.ReadInt16(), 2);  // half to even
  EXPECT_EQ(r.ReadNumber(), 1000);
  EXPECT_DOUBLE_EQ(r.ReadNumber(), 0.15);
  EXPECT_EQ(r.ReadNumber(), 0);  // an empty field reads as 0
  EXPECT_EQ(r.ReadInt16(), 4);
  EXPECT_EQ(CodeOf([&] { r.ReadNumber(); }), kTypeMismatch);
  EXPECT_EQ(CodeOf([&] { r.ReadNumber(); }), kTypeMismatch);
  // The range is checked after rounding: -32768.4 becomes -32768 and fits, 32767.6 becomes 32768
  // and does not.
  EXPECT_EQ(r.ReadInt16(), -32768);
  EXPECT_EQ(CodeOf([&] { r.ReadInt16(); }), kTypeMismatch);
  EXPECT_EQ(CodeOf([&] { r.ReadNumber(); }), kTypeMismatch);
}

TEST_F(FilesTest, WritesQuotedTextsPlainNumbersAndCrLf) {
  {
    FieldWriter w(files, "TOBERICK.TOP");
    w.WriteText("Anna");
    w.WriteNumber(45);
    w.WriteNumber(3);
    w.WriteText("05DEC91");
    w.EndLine();
    w.WriteText("");
    // Whole numbers have no decimal point, fractions lose the zero before it, and 1e10 takes the
    // exponent form.
    for (double v : {0.0, -3.0, 0.5, -0.25, 2.5, 1234567.0, 0.1, 1e10}) w.WriteNumber(v);
    w.EndLine();
    w.Commit();
  }
  // Commas stand only between fields, so none follows EndLine, and an empty text still gets its
  // quotes.
  EXPECT_EQ(Get("TOBERICK.TOP"),
            "\"Anna\",45,3,\"05DEC91\"\r\n\"\",0,-3,.5,-.25,2.5,1234567,.1,1E+10\r\n");
  // What was written reads back as it was meant.
  FieldReader r(files, "TOBERICK.TOP");
  EXPECT_EQ(r.ReadField(), "Anna");
  EXPECT_EQ(r.ReadInt16(), 45);
  EXPECT_EQ(r.ReadInt16(), 3);
  EXPECT_EQ(r.ReadField(), "05DEC91");
  EXPECT_EQ(r.ReadField(), "");
}

TEST_F(FilesTest, OldFileStaysWholeUntilCommit) {
  Put("TOBERICK.TOP", "old\r\n");
  {
    FieldWriter w(files, "TOBERICK.TOP");
    w.WriteText("new");
    w.EndLine();
    EXPECT_EQ(Get("TOBERICK.TOP"), "old\r\n");
  }  // abandoned without Commit
  EXPECT_EQ(Get("TOBERICK.TOP"), "old\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // no temporary left
  FieldWriter w(files, "TOBERICK.TOP");
  w.WriteText("a \"quote\"");  // a quote cannot stand inside a quoted field
  // There was no EndLine, so the file ends right after the field. Commit also closes the writer,
  // and a later write fails.
  w.Commit();
  EXPECT_EQ(Get("TOBERICK.TOP"), "\"a 'quote'\"");
  EXPECT_EQ(CodeOf([&] { w.WriteNumber(1); }), kBadFileNumber);
}

TEST_F(FilesTest, NamesAndMissingFiles) {
  for (const char* bad : {"", ".", "..", "../x", "a/b", "C:X", "a\\b"})
    EXPECT_EQ(CodeOf([&] { files.Resolve(bad); }), kBadFileName) << bad;
  EXPECT_EQ(CodeOf([&] { FieldReader r(files, "NONE.TXT"); }), kFileNotFound);
  EXPECT_EQ(CodeOf([&] { BinaryFile b(files, "NONE.FON"); }), kFileNotFound);
  EXPECT_FALSE(files.Exists("NONE.TXT"));
  // Exists answers false for a name that Resolve would refuse with an error.
  EXPECT_FALSE(files.Exists("../x"));
  Files elsewhere(dir / "no-such-folder");
  EXPECT_EQ(CodeOf([&] {
              FieldWriter w(elsewhere, "X.TOP");
              w.Commit();
            }),
            kPathNotFound);
  // The game asks in capitals; a copy in other letters is the same file.
  Put("toberick.msc", "\"t\",\"mb\"\r\n");
  EXPECT_TRUE(files.Exists("TOBERICK.MSC"));
  FieldReader r(files, "TOBERICK.MSC");
  EXPECT_EQ(r.ReadField(), "t");
}

TEST_F(FilesTest, KeepingAsideNeverReplacesAFile) {
  Put("T.TOP", "one");
  EXPECT_EQ(files.KeepAside("T.TOP", "s"), "T-s.TOP");
  Put("T.TOP", "two");
  // T-s.TOP is taken by now, so a number is added; the returned name has the capitals of the file
  // on disk although t.top was asked for.
  EXPECT_EQ(files.KeepAside("t.top", "s"), "T-s-2.TOP");  // found in any letter case
  EXPECT_EQ(Get("T-s.TOP"), "one");
  EXPECT_EQ(Get("T-s-2.TOP"), "two");
  EXPECT_FALSE(files.Exists("T.TOP"));
  EXPECT_EQ(CodeOf([&] { files.KeepAside("T.TOP", "s"); }), kPathNotFound);
}

TEST_F(FilesTest, AFileBeyondItsLimitIsRefusedUnreadAndTextInMemoryReadsTheSame) {
  Put("T.TXT", "\"abc\",12,345");
  // The text is 12 bytes long: 5 for the quoted abc, 2 for 12, 3 for 345 and 2 commas. A limit of
  // 11 refuses it and one of 12, below, lets it in.
  EXPECT_EQ(CodeOf([&] { FieldReader r(files, "T.TXT", 11); }), kBadFileMode);
  files.AddMemoryFile("M.TXT", "\"abc\",12,345");
  EXPECT_EQ(CodeOf([&] { FieldReader r(files, "M.TXT", 11); }), kBadFileMode);
  FieldReader whole(files, "T.TXT", 12);
  EXPECT_EQ(whole.ReadField(), "abc");
  FieldReader memory(std::string("\"abc\",1\x1A,2"));
  EXPECT_EQ(memory.ReadField(), "abc");
  EXPECT_EQ(memory.ReadNumber(), 1);
  EXPECT_TRUE(memory.AtEnd());
}

TEST_F(FilesTest, AFileInMemoryIsReadBeforeOneOnDisk) {
  Put("T.TXT", "\"disk\"");
  files.AddMemoryFile("t.txt", "\"memory\",7");
  EXPECT_TRUE(files.Exists("T.TXT"));
  FieldReader r(files, "T.TXT");
  EXPECT_EQ(r.ReadField(), "memory");
  files.AddMemoryFile("ONLY.BIN", std::string("\x01\x02\x03", 3));
  EXPECT_TRUE(files.Exists("ONLY.BIN"));
  BinaryFile b(files, "ONLY.BIN");
  EXPECT_EQ(b.Size(), 3u);
  unsigned char buf[4] = {9, 9, 9, 9};
  EXPECT_EQ(b.ReadAt(1, buf, 4), 2u);
  EXPECT_EQ(buf[0], 2);
  EXPECT_EQ(buf[1], 3);
  EXPECT_EQ(buf[2], 0);  // past the end reads as zeros, as from a file
  EXPECT_EQ(b.ReadAt(7, buf, 1), 0u);
}

TEST_F(FilesTest, OpensAndWritesAreTraced) {
  Trace trace;
  std::vector<std::string> lines;
  trace.SetSink([&](const std::string& line) { lines.push_back(line); });
  // Only this Files has the trace. Put writes through a plain stream, so it adds no line.
  Files traced(dir, &trace);
  Put("A.DWG", "x\r\n");
  Put("B.FON", "x");
  { FieldReader r(traced, "A.DWG"); }
  { BinaryFile b(traced, "B.FON"); }
  EXPECT_THROW(FieldReader(traced, "C.MSC"), MachineError);
  {
    FieldWriter w(traced, "D.TOP");
    w.Commit();
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"file open A.DWG read", "file open B.FON binary",
                                             "file missing C.MSC", "file open D.TOP write",
                                             "file written D.TOP"}));
}

TEST_F(FilesTest, BinaryReadsAtPositions) {
  Put("F.FON", std::string("\x01\x02\x03\x04\x05", 5));
  BinaryFile f(files, "F.FON");
  EXPECT_EQ(f.Size(), 5u);
  unsigned char buf[4] = {9, 9, 9, 9};
  EXPECT_EQ(f.ReadAt(3, buf, 4), 2u);
  EXPECT_EQ(buf[0], 4);
  EXPECT_EQ(buf[1], 5);
  EXPECT_EQ(buf[2], 0);  // past the end: zeros
  // Far past the end is no error: the count is 0 and the buffer is still cleared, so the 4 from
  // the read before is gone. The next read from 0 works again.
  EXPECT_EQ(f.ReadAt(1000, buf, 4), 0u);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(f.ReadAt(0, buf, 1), 1u);
  EXPECT_EQ(buf[0], 1);
}

}  // namespace
}  // namespace tob
