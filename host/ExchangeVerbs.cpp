/*
 * Plays the other program's side of an exchange file kept under the host's work folder. Scenario
 * verbs append point annotations, overwrite the whole file, set the folder's permission bits or
 * wait for a posted command. Fact functions report the file's annotation count and the recorded
 * alerts, sounds and commands. WithHost wraps every verb, so a verb fails before parsing when no
 * host has been started. Writes go through WriteAside, which replaces the target with a single
 * rename rather than writing into it.
 */
#include "ExchangeVerbs.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DG/DG.hpp"
#include "HostFiles.hpp"
#include "Win/Process.hpp"
#include "Win/WinStandIns.hpp"

namespace fs = std::filesystem;

namespace SimHost
{

namespace
{

// Only a guard against a hang: the wait ends as soon as a command is posted.
constexpr int DefaultWaitMs = 30000;
// The largest value wait-newp accepts for its optional argument; the default of 30000 lies within
// it.
constexpr int LongestWaitMs = 600000;
// Used whenever there is no end tag to insert before, including a missing or empty file; its only
// end tag is </Annotations>.
constexpr const char* EmptyExchangeDocument = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Annotations>\n</Annotations>\n";

// As PointCab writes: the whole file beside it, then in its place.
bool WriteAside(const std::string& path, const std::string& content)
{
    // The process id in the name keeps two processes from sharing one aside file, and the file
    // lies beside the target so the rename stays in one folder.
    const std::string aside = path + ".pointcab-" + std::to_string(::getpid());
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out << content;
        // The inner scope closes the stream before the rename; a failed flush means the content
        // was not fully written.
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(aside, path, ec);
    return !ec;
}

// True only when strtod consumes the whole word: "1.5" and "-2e3" pass, while "1.5x" stops at x
// and fails.
bool IsNumber(const std::string& word)
{
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    return !word.empty() && end == word.c_str() + word.size();
}

// Four numbers as one text; empty when there are none, false when there are some but not four.
bool ReadFour(std::istringstream& args, std::string& numbers)
{
    // Example: "1 2 3 4" gives that text and true, no words gives empty text and true, and "1 2"
    // then the end gives false; words are kept as typed.
    numbers.clear();
    std::string one;
    for (int i = 0; i < 4; ++i)
    {
        // Running out of words is accepted only before the first one.
        if (!(args >> one)) return i == 0;
        if (!IsNumber(one)) return false;
        numbers += (i ? " " : "") + one;
    }
    return true;
}

// Replaces the five XML special characters with entity references, so an id holding a quote cannot
// end the uuid attribute early; a&b becomes a&amp;b.
std::string XmlEscaped(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        switch (c)
        {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string Annotation(const std::string& uuid, const std::string& point, const std::string& origin)
{
    std::string element = "  <Annotation>\n    <Element type=\"point\" uuid=\"" + XmlEscaped(uuid) + "\">\n      <Point3d>" +
                          point + "</Point3d>\n";
    // The point and origin go in unescaped, as ReadFour accepted only number words; without an
    // origin, its line is left out.
    if (!origin.empty()) element += "      <Origin3d>" + origin + "</Origin3d>\n";
    return element + "    </Element>\n  </Annotation>\n";
}

// Before the document element's end tag.
std::string Appended(std::string document, const std::string& annotation)
{
    // The last end tag is taken; in EmptyExchangeDocument that is </Annotations>, so the
    // annotation lands on the line before it.
    const std::size_t end = document.rfind("</");
    if (end == std::string::npos) return EmptyExchangeDocument;
    document.insert(end, annotation);
    return document;
}

// Each backslash followed by n becomes a newline, so "a\nb" gives two lines; a lone trailing
// backslash is copied as it is.
std::string Unescaped(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n')
        {
            out += '\n';
            ++i;
        }
        else
        {
            out += text[i];
        }
    }
    return out;
}

std::size_t CountAnnotations(const std::string& document)
{
    std::size_t count = 0;
    for (std::size_t at = document.find("<Annotation"); at != std::string::npos; at = document.find("<Annotation", at + 1))
    {
        // The character after the 11 letters of "<Annotation" must end or separate the tag name,
        // so <Annotation> counts but the <Annotations> element, followed by s, does not.
        const char next = at + 11 < document.size() ? document[at + 11] : '\0';
        if (next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\n' || next == '\r') ++count;
    }
    return count;
}

// The annotations in the exchange file, "none" without one, and why it was not read.
std::string ExchangeAnnotationsFact(const std::string& path)
{
    std::string document;
    const FileReading reading = ReadRegularFile(path, document);
    if (reading == FileReading::Missing) return "none";
    if (reading != FileReading::Read) return std::string("unread: the file ") + FileReadingText(reading);
    return std::to_string(CountAnnotations(document));
}

template <typename T, typename F>
std::string Listed(const std::vector<T>& items, F format)
{
    std::string out;
    // Items are bracketed with no separator: two give "[a][b]", none give an empty text.
    for (const auto& item : items) out += "[" + format(item) + "]";
    return out;
}

ScenarioVerb WithHost(std::function<bool(Scenario&, Host&, std::istringstream&)> body)
{
    return [body](Scenario& scenario, std::istringstream& args) {
        Host* host = scenario.GetHost();
        return host != nullptr ? body(scenario, *host, args) : scenario.Fail("this action needs a started host");
    };
}

}  // namespace

std::string ExchangeFilePath(const Host& host) { return (fs::path(host.WorkFolder()) / "AppData" / "vezadovi4vuz.lse").string(); }

std::map<std::string, std::size_t> CountAnnotationsInExchangeFile(const Host& host, const std::set<std::string>& uuids)
{
    std::map<std::string, std::size_t> counts;
    std::map<std::string, std::size_t*> byValue;
    // Every requested id starts at zero before the file is read, so an unreadable file gives
    // zeros. Keys are escaped ids, as Annotation wrote them; each points at that id's counter in
    // counts.
    for (const std::string& uuid : uuids) byValue[XmlEscaped(uuid)] = &counts[uuid];
    std::string document;
    if (uuids.empty() || ReadRegularFile(ExchangeFilePath(host), document) != FileReading::Read) return counts;
    const std::string attribute = "uuid=\"";
    // Any uuid attribute in the file is matched; searching again from at + 1 finds the next one.
    for (std::size_t at = document.find(attribute); at != std::string::npos; at = document.find(attribute, at + 1))
    {
        const std::size_t value = at + attribute.size();
        const std::size_t end = document.find('"', value);
        // An attribute with no closing quote ends the scan with the counts found so far.
        if (end == std::string::npos) break;
        const auto counted = byValue.find(document.substr(value, end - value));
        if (counted != byValue.end()) ++*counted->second;
    }
    return counts;
}

void AddExchangeVerbs(ScenarioVerbs& verbs)
{
    verbs.Add("annotation <uuid> <x y z w> [<ox oy oz ow>]", WithHost([](Scenario& s, Host& host, std::istringstream& args) {
                  std::string uuid, point, origin;
                  args >> uuid;
                  // The point needs four numbers; the origin is four numbers or nothing, and any
                  // leftover word is a usage error.
                  if (uuid.empty() || !ReadFour(args, point) || point.empty() || !ReadFour(args, origin) ||
                      !Scenario::Rest(args).empty())
                      return s.FailUsage();
                  const std::string path = ExchangeFilePath(host);
                  std::string document;
                  const FileReading reading = ReadRegularFile(path, document);
                  // A missing file counts as empty; any other reading failure stops the verb with
                  // the path and reason.
                  if (reading != FileReading::Read && reading != FileReading::Missing)
                      return s.Fail(path + " " + FileReadingText(reading));
                  // Content without an end tag is replaced by the empty document; any other
                  // content is kept and appended to.
                  if (document.find("</") == std::string::npos) document = EmptyExchangeDocument;
                  return WriteAside(path, Appended(document, Annotation(uuid, point, origin))) || s.Fail("cannot write " + path);
              }));
    verbs.Add("exchange-raw <the whole file, \\n for a line break>",
              WithHost([](Scenario& s, Host& host, std::istringstream& args) {
                  const std::string path = ExchangeFilePath(host);
                  // The rest of the line becomes the whole file with no check that it is XML; an
                  // empty rest writes an empty file.
                  return WriteAside(path, Unescaped(Scenario::Rest(args))) || s.Fail("cannot write " + path);
              }));
    verbs.Add("exchange-folder read-only | writable", WithHost([](Scenario& s, Host& host, std::istringstream& args) {
                  const std::string mode = Scenario::Rest(args);
                  if (mode != "read-only" && mode != "writable") return s.FailUsage();
                  const fs::path folder = fs::path(ExchangeFilePath(host)).parent_path();
                  // Writable gives 0755 and read-only 0555; fs::permissions replaces the folder's
                  // whole mode with these bits.
                  const fs::perms perms = mode == "writable"
                                              ? fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                    fs::perms::others_read | fs::perms::others_exec
                                              : fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
                  std::error_code ec;
                  fs::permissions(folder, perms, ec);
                  return !ec || s.Fail("cannot change " + folder.string() + ": " + ec.message());
              }));
    verbs.Add("wait-newp [ms]", WithHost([](Scenario& s, Host& host, std::istringstream& args) {
                  int ms = DefaultWaitMs;
                  // An argument outside 0 to 600000 ms, or extra words, fails with the maximum in
                  // the message.
                  if (!Scenario::OptionalNumber(args, ms, 0, LongestWaitMs) || !Scenario::Rest(args).empty())
                      return s.Fail("wait-newp [ms], at most " + std::to_string(LongestWaitMs) + " ms");
                  if (!host.WaitForPostedCommand(ms)) return s.Fail("nothing was posted within " + std::to_string(ms) + " ms");
                  // Posted commands run here, on the scenario's thread, once the wait has
                  // succeeded.
                  host.RunPendingCommands();
                  return true;
              }));
}

void AddExchangeFacts(const Host& host, Facts& facts)
{
    const std::string path = ExchangeFilePath(host);
    facts["exchange-annotations"] = ExchangeAnnotationsFact(path);
    facts["alerts"] = Listed(DG::RecordedAlerts(), [](const DG::AlertRecord& a) {
        // An alert shows as "title: text1", with " | text2" added only when the second text is not
        // empty.
        return a.title.ToUtf8() + ": " + a.text1.ToUtf8() + (a.text2.IsEmpty() ? "" : " | " + a.text2.ToUtf8());
    });
    facts["sounds"] = Listed(Win::RecordedSounds(), [](const Win::SoundRecord& r) { return r.path; });
    facts["commands-run"] = Listed(Win::RecordedCommands(), [](const Win::CommandRecord& c) { return c.commandLine; });
}

}  // namespace SimHost
