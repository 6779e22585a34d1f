/*
 * Builds small key/value tables and name lists in memory and reads them back with the engine's
 * Tokenizer, so the writers are held to what the reader understands. Each test also compares the
 * exact text, because a round trip alone would not notice a change of layout, and ends with an
 * input that the writer must refuse by throwing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Core/Text/String.h"
#include "Engine/Core/Data/Token.h"
#include "Engine/Core/Data/Tokenizer.h"
#include "tools/KeyValueTableWriter.h"

namespace {

using Tools::KeyValueTableWriter;
using Tools::NameListWriter;

TEST(KeyValueTableWriter, EntriesReadBackThroughTheTokenizer)
{
    // The title goes under key 0 and the names follow from key 1, so two names end at key 2.
    KeyValueTableWriter writer = KeyValueTableWriter::History("Options", {"Lives <3> (save", "Volume"});
    writer.Comment("not a value").Entry("Other", "skipped").Note("a line comment").Key(-2).Value("Caf&eacute; \\n");

    Tokenizer tokenizer;
    tokenizer.OpenMemory(writer.Str().data(), int32_t(writer.Str().size()));
    Token token;
    std::vector<std::string> seen;
    // The Note line gives no token, which is why it has no entry in the expected list.
    while (tokenizer.NextToken(token, false))
        seen.push_back(std::string(token.key) + "=" + token.value);
    // Keys come back in upper case although the writer was given "Comment" and "Other"; values
    // keep their case, entity and backslash unchanged.
    EXPECT_EQ(seen, (std::vector<std::string>{"KEY=0", "VALUE=Options", "KEY=1", "VALUE=Lives <3> (save", "KEY=2",
                                              "VALUE=Volume", "COMMENT=not a value", "OTHER=skipped", "KEY=-2",
                                              "VALUE=Caf&eacute; \\n"}));
    EXPECT_THROW(writer.Value("say \"hi\""), std::invalid_argument);

    // The lines themselves: a Key is a bare number, a Value a quoted string.
    EXPECT_EQ(KeyValueTableWriter::History("T", {"a b"}).Comment("c").Str(),
              "* Key = 0\n* Value = \"T\"\n* Key = 1\n* Value = \"a b\"\n* Comment = \"c\"\n");
}

TEST(NameListWriter, FieldsReadBackWithReadString)
{
    NameListWriter list;
    list.Note("history files").Add("Data\\History\\Options.hst").AddLine({"a.hst", "b.hst"}).Add("With Blank.hst");
    EXPECT_EQ(list.Str(), "; history files\nData\\History\\Options.hst\na.hst, b.hst\n\"With Blank.hst\"\n");

    Tokenizer tokenizer;
    tokenizer.OpenMemory(list.Str().data(), int32_t(list.Str().size()));
    std::vector<std::string> names;
    String name;
    // The comma and the line end both separate names, so only the name with a blank needs quotes.
    while (tokenizer.ReadString(name))
        names.push_back(name.CStr());
    EXPECT_EQ(names, (std::vector<std::string>{"Data\\History\\Options.hst", "a.hst", "b.hst", "With Blank.hst"}));
    EXPECT_THROW(list.Add("two\nlines"), std::invalid_argument);
}

} // namespace
