// Exchange files with an annotation and, behind it, one item a little longer than any
// exchange file needs: in the forms that go to the parser (after a document type
// declaration, in UTF-16) and in the plain form the scanner reads. Each is refused
// with the file named, stays as it was, gives no point, and is never held whole.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "DG/DG.hpp"
#include "LargestAllocation.hpp"
#include "PointCabFixture.hpp"
#include "RS/ResourceModule.hpp"
#include "exchange/ExchangeDocument.hpp"
#include "exchange/PointCabImport.hpp"
#include "frame/StringLists.hpp"
#include "frame/UInterface.hpp"

namespace
{

enum class Form
{
    AsWritten,
    Utf16LittleEndian,
    Utf16BigEndian
};

// The long item is `open`, filler up to ExchangeItemLimit bytes of the file, and
// `close`; an annotation with a point stands where the head or the tail says.
struct LongItemCase
{
    const char* name;
    Form form;
    std::string head;
    std::string open;
    std::string filler;
    std::string close;
    std::string tail;
};

const std::string Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const std::string Doctype = "<!DOCTYPE PointCabExchange []>\n";
const std::string Utf16Declaration = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n";
const std::string Scans = "Scan 17, Station 4: Punktwolke Erdgeschoss > Nordfassade - ] ?\n";

const std::string AnnotationHere = "{annotation}";

std::vector<LongItemCase> LongItemCases()
{
    const std::string root = "<PointCabExchange>\n" + AnnotationHere + "\n";
    const std::string end = "\n</PointCabExchange>\n";
    return {
        {"InstructionAfterADoctype", Form::AsWritten, Declaration + Doctype + root, "<?Scan ", Scans, "?>", end},
        {"AttributeValueAfterADoctype", Form::AsWritten, Declaration + Doctype + root, "<Kopf note=\"", Scans, "\"/>", end},
        {"CommentInTheDoctype", Form::AsWritten, Declaration + "<!DOCTYPE PointCabExchange [\n", "<!-- ", Scans, " -->",
         "]>\n" + root + end},
        {"InstructionInUtf16", Form::Utf16LittleEndian, Utf16Declaration + root, "<?Scan ", Scans, "?>", end},
        {"AttributeValueInUtf16", Form::Utf16BigEndian, Utf16Declaration + root, "<Kopf note='", Scans, "'/>", end},
        {"ElementNameInThePlainForm", Form::AsWritten, Declaration + root, "<Punktwolke", "Erdgeschoss", "/>", end},
        {"EndTagInThePlainForm", Form::AsWritten, Declaration + root, "</PointCabExchange", " \n\t", ">", "\n"},
        // In UTF-7 "+TgM-" is U+4E03, its "-" taken with it: the comment goes on over
        // what looks like small elements in the bytes.
        {"CommentHidingItsEndInUtf7", Form::AsWritten, "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n" + root, "<!--+TgM-->",
         "<a/>\n", "-->", end},
    };
}

std::string Encoded(const std::string& ascii, Form form)
{
    if (form == Form::AsWritten) return ascii;
    std::string out(ascii.size() * 2, '\0');
    const std::size_t low = form == Form::Utf16BigEndian ? 1 : 0;
    for (std::size_t i = 0; i < ascii.size(); ++i) out[2 * i + low] = ascii[i];
    return out;
}

std::string ByteOrderMark(Form form)
{
    switch (form)
    {
        case Form::Utf16LittleEndian: return "\xFF\xFE";
        case Form::Utf16BigEndian: return "\xFE\xFF";
        case Form::AsWritten: break;
    }
    return "";
}

void PrintTo(const LongItemCase& c, std::ostream* out) { *out << c.name; }

class LongItemExchangeFile : public PointCabTest, public ::testing::WithParamInterface<LongItemCase>
{
protected:
    LongItemExchangeFile() { DG::ClearRecordedAlerts(); }

    // The whole file, the long item a little past the limit once its ends are counted.
    std::string Content(const LongItemCase& c, const std::string& annotation)
    {
        std::string filler = c.filler;
        const std::size_t fillerCharacters = ExchangeItemLimit / Encoded(" ", c.form).size();
        while (filler.size() < fillerCharacters) filler += filler;
        filler.resize(fillerCharacters);
        std::string text = c.head + c.open + filler + c.close + c.tail;
        text.replace(text.find(AnnotationHere), AnnotationHere.size(), annotation);
        return ByteOrderMark(c.form) + Encoded(text, c.form);
    }

    std::string CannotReceiveText()
    {
        std::string text = RS::GetIndString(AlertStringListId, 81, CurrentResourceModule()).ToUtf8();
        text.replace(text.find("[FILEPATH]"), 10, exchangePath());
        return text;
    }
};

TEST_P(LongItemExchangeFile, IsRefusedWithTheFileNamedAndLeftAsItWas)
{
    const std::string content = Content(GetParam(), Annotation(Point(FreshId(), "1 2 3 0", "4 5 0 0")));
    WriteExchange(content);
    const std::int32_t taken = takenPointCount;
    const std::size_t elements = host().model_.content.elements.size();

    LargestAllocation::Start();
    PollPointCabFile();
    const std::size_t largest = LargestAllocation::Stop();
    // The next notification of the same content brings no second alert.
    PollPointCabFile();

    EXPECT_TRUE(ReadExchange() == content) << "the exchange file changed";
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.path())) ++entries;
    EXPECT_EQ(entries, 1u) << "a file beside the exchange file";
    EXPECT_EQ(takenPointCount, taken);
    EXPECT_EQ(host().model_.content.elements.size(), elements);
    // Nothing held is much longer than an item may be: a reader's buffer or the bytes
    // read up to the item grow to at most twice the limit.
    EXPECT_LE(largest, 2 * ExchangeItemLimit + 1024 * 1024);
    ASSERT_EQ(DG::RecordedAlerts().size(), 1u);
    const DG::AlertRecord& alert = DG::RecordedAlerts().back();
    EXPECT_EQ(alert.type, AlertError);
    EXPECT_EQ(alert.text1.ToUtf8(), CannotReceiveText());
}

INSTANTIATE_TEST_SUITE_P(Cases, LongItemExchangeFile, ::testing::ValuesIn(LongItemCases()),
                         [](const ::testing::TestParamInfo<LongItemCase>& info) { return std::string(info.param.name); });

}  // namespace
