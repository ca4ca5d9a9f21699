// Where two outputs first differ, told so that a person sees it; and the
// comparisons of the programs whose output is not to be compared byte for
// byte as it stands: herobook's binary records and the names in them, and
// the sorts of random numbers.
#pragma once

#include <string>
#include <vector>

#include "cases.hpp"
#include "text.hpp"

namespace check {

// How the text is shown: its character set, and whether Chinese may be
// shown as itself (a UTF-8 terminal).
struct Shown {
  Charset charset = Charset::utf8;
  bool readable = false;
};

// The lines telling where `got` first differs from `expected`: the line
// and column (counted in characters of the expected text), the character
// expected against the one found, and both lines whole. Empty when they are
// the same.
std::vector<std::string> first_difference(const std::string& expected, const std::string& got,
                                          const Shown& how);

// The lines telling where the file `name` that a run left differs from the
// one expected; empty when they are the same. Bytes are counted from 0, as
// a dump of the file counts them. A text file is told as standard output
// is, by the byte, the line and the column, with both lines whole; a
// `binary` one by the byte, with the 16 bytes around it in hex from each
// file. When one file is the other cut short, both sizes are told.
std::vector<std::string> file_difference(const std::string& name, const std::string& expected,
                                         const std::string& got, const Shown& how, bool binary);

// herobook's data files hold 32-byte hero records: a 20-byte name field,
// the name ending at its first zero byte, then sex, qinggong and wugong as
// little-endian 32-bit integers. A trailing piece shorter than a record is
// no record.
//
// A roster for a program whose Chinese is UTF-8 is the suite's GBK roster
// with each name turned into UTF-8. A name whose UTF-8 would not fit in the
// field with its zero (19 bytes: six Chinese characters) is cut after its
// last character that fits, and the suite's program is given the roster
// with the same cut (roster_names_fitted), so that both programs see the
// same names. A name that turning into UTF-8 leaves as it is (ASCII) keeps
// its field byte for byte, the bytes after its zero included; any other
// name is followed by zeros. The trailing piece, if any, stays as it is.

// The GBK roster that the suite's program gets when the checked one gets
// roster_names_to_utf8(roster): each name cut as above where its UTF-8
// would not fit, and padded with zeros; every other record unchanged.
std::string roster_names_fitted(const std::string& gbk_roster);

// `gbk_roster` with each record's name in UTF-8, cut as above where it
// would not fit. The same for a roster and for its fitted one.
std::string roster_names_to_utf8(const std::string& gbk_roster);

// The lines telling how the records of the data file `name` differ from
// those expected; empty when the files are the same. (`name` is one of
// herobook's two data files, input.dat or output.dat.) The first record that
// differs is told by its number (from 1), its offset and the first field
// that differs in it: the name (up to its zero; shown as text), the bytes
// after the name's zero (which a record keeps as it was read), sex,
// qinggong or wugong (shown as numbers), with both records whole. A count
// of records that differs, and a file that is no whole number of records,
// are told as such.
std::vector<std::string> record_difference(const std::string& expected, const std::string& got,
                                           const Shown& how, const std::string& name = "output.dat");

// herobook's standard output as a program whose Chinese is UTF-8 prints it,
// made from the suite's GBK output `gbk_out` and the roster the suite's
// program read (`gbk_roster`, as given to it). herobook prints a hero as
// printf's "%-10s%5s%4d%4d\n" does, and the field widths count bytes: in
// UTF-8 a Chinese character takes three bytes of its field where GBK takes
// two. So each hero's name and sex are laid out again with the widths
// counted in UTF-8 bytes (a name of four Chinese characters, 12 bytes,
// then no blank; "男", 3 bytes, after 2 blanks), and all the rest is
// turned into UTF-8 as it stands. herobook is the one Chinese program that
// prints Chinese text in a fixed-width field.
std::string herobook_output_to_utf8(const std::string& gbk_out, const std::string& gbk_roster);

// The problems of the output `got` of a program that draws random numbers
// as `draws` says (randsort and tensort) against the suite's output
// `expected` of the same case; empty when there are none.
// The lines of numbers must be laid out as the suite's are (as many
// numbers to the line, each left-justified in a field of 5 characters,
// the line break after the last), every number must lie in the range the
// program draws from, the last list must be sorted as the program sorts
// and, after a list of the numbers drawn (randsort), hold the same numbers.
// Every other line (prompts, headings with their counts, messages) must be
// the same byte for byte. The first problem of layout or text is told with
// both lines as they are.
std::vector<std::string> sorted_run_problems(const Draws& draws, const std::string& expected,
                                             const std::string& got, const Shown& how);

}  // namespace check
