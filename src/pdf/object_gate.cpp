#include "pdf/object_gate.hpp"

#include "pdf/decode_budget.hpp"

#include <algorithm>
#include <qpdf/Pl_String.hh>
#include <stdexcept>

namespace mkw::pdf {

namespace {

// How many objects may wait on one another's admission: a stream's length, an object stream, its filters.
constexpr int kMaxWaiting = 16;

// Counts the tokens a scan took, all of them when it stopped at the allowance.
void charge(TokenAllowance& tokens, const ObjectScanner& scan)
{
    tokens.take(scan.overAllowance() ? tokens.left() + 1 : scan.tokens());
}

} // namespace

ObjectGate::ObjectGate(QPDF& pdf, std::string_view file, XrefSurvey& survey, TokenAllowance& tokens,
                       std::uint64_t streamBytes)
    : pdf_(pdf), file_(file), survey_(survey), tokens_(tokens), streamBytesAllowed_(streamBytes)
{
}

void ObjectGate::admit(QPDFObjectHandle object, int depth)
{
    if (object.isIndirect()) admit(object.getObjGen());
    if (depth <= 0) return;
    if (object.isArray()) {
        for (int i = 0; i < object.getArrayNItems(); ++i)
            admit(object.getArrayItem(i), depth - 1);
    } else if (object.isDictionary()) {
        for (const std::string& key : object.getKeys())
            admit(object.getKey(key), depth - 1);
    }
}

void ObjectGate::admitDecoding(QPDFObjectHandle stream)
{
    QPDFObjectHandle dictionary = stream.getDict();
    admit(dictionary.getKey("/Length"));
    admit(dictionary.getKey("/Filter"), 1);
    admit(dictionary.getKey("/DecodeParms"), 2);
}

void ObjectGate::admit(const QPDFObjGen& object)
{
    if (!admitted_.insert(object).second) return;
    if (++nesting_ > kMaxWaiting) throw PdfLimitError("its objects wait on one another too deeply");
    const auto entry =
        survey_.find(static_cast<std::uint64_t>(object.getObj()), static_cast<std::uint64_t>(object.getGen()));
    // An object no section lists is null to the library, which reads nothing for it.
    if (entry && entry->type == XrefEntry::Type::inFile) fromFile(object, entry->offsetOrStream);
    if (entry && entry->type == XrefEntry::Type::inStream) fromStream(object, entry->offsetOrStream);
    --nesting_;
}

void ObjectGate::fromFile(const QPDFObjGen& object, std::uint64_t offset)
{
    ObjectScanner scan(file_, offset, tokens_.left());
    if (offset >= file_.size() || !scan.objectHeader(object.getObj()))
        throw PdfLimitError("an object is not where its cross-reference section places it");
    const std::size_t begin = scan.position();
    const auto value = scan.value();
    const std::size_t end = scan.position();
    const bool stream = value && scan.keyword("stream");
    charge(tokens_, scan);
    if (!value) throw std::runtime_error("an object cannot be read");
    if (!stream) return hand(object, file_.substr(begin, end - begin));
    // The library reads the stream itself, after its length, which it reads first to find the data's end.
    if (const PdfValue* length = value->find("Length"); length && length->kind == PdfValue::Kind::reference)
        admit(QPDFObjGen(static_cast<int>(length->number), static_cast<int>(length->generation)));
}

void ObjectGate::fromStream(const QPDFObjGen& object, std::uint64_t stream)
{
    // An object kept in an object stream has generation 0; the library finds no other.
    if (object.getGen() != 0) return;
    const ObjectStream& objects = objectStream(stream);
    const auto span = objects.spans.find(static_cast<std::uint64_t>(object.getObj()));
    if (span == objects.spans.end()) return;
    const auto [begin, end] = span->second;
    ObjectScanner scan(std::string_view(objects.data).substr(0, end), begin, tokens_.left());
    const auto value = scan.value();
    charge(tokens_, scan);
    if (!value) throw std::runtime_error("an object in an object stream cannot be read");
    hand(object, std::string_view(objects.data).substr(begin, scan.position() - begin));
}

const ObjectGate::ObjectStream& ObjectGate::objectStream(std::uint64_t number)
{
    if (const auto known = streams_.find(number); known != streams_.end()) return known->second;
    const QPDFObjGen id(static_cast<int>(number), 0);
    admit(id);
    QPDFObjectHandle stream = pdf_.getObject(id);
    if (!stream.isStream()) throw std::runtime_error("an object stream is no stream");
    admitDecoding(stream);
    QPDFObjectHandle dictionary = stream.getDict();
    admit(dictionary.getKey("/N"));
    admit(dictionary.getKey("/First"));
    if (!dictionary.getKey("/N").isInteger() || !dictionary.getKey("/First").isInteger())
        throw std::runtime_error("an object stream does not say where its objects are");
    const long long count = dictionary.getKey("/N").getIntValue();
    const long long first = dictionary.getKey("/First").getIntValue();

    ObjectStream objects;
    // Within the object streams' allowance of the budget in force: the library reports a decoding the budget
    // stopped as one that failed, and the reading then raises the limit reached.
    Pl_String collected("object stream", nullptr, objects.data);
    const bool decoded = stream.pipeStreamData(&collected, 0, qpdf_dl_generalized, true);
    if (!decoded) throw std::runtime_error("an object stream cannot be decoded");
    // Each stream costs its decoding, however little of it is parsed.
    streamBytes_ += objects.data.size();
    if (streamBytes_ > streamBytesAllowed_)
        throw PdfLimitError("its object streams decode to more than " + std::to_string(streamBytesAllowed_ >> 20) +
                            " MiB in all");

    // The header: a number and an offset for each object, the offsets rising, so that no byte is parsed twice, and
    // each number once.
    if (count < 0 || first < 0 || static_cast<unsigned long long>(first) > objects.data.size())
        throw PdfLimitError("an object stream's header does not fit its data");
    const std::string_view data(objects.data);
    ObjectScanner header(data.substr(0, static_cast<std::size_t>(first)), 0, static_cast<std::uint64_t>(count) * 2);
    std::vector<std::pair<std::uint64_t, std::size_t>> listed;
    for (long long i = 0; i < count; ++i) {
        const auto objectNumber = header.count();
        const auto offset = objectNumber ? header.count() : std::nullopt;
        if (!offset || *offset >= data.size() - static_cast<std::size_t>(first))
            throw PdfLimitError("an object stream's header does not fit its data");
        const std::size_t at = static_cast<std::size_t>(first) + static_cast<std::size_t>(*offset);
        if (!listed.empty() && at <= listed.back().second)
            throw PdfLimitError("an object stream lists its objects at offsets that do not rise");
        listed.emplace_back(*objectNumber, at);
    }
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::size_t end = i + 1 < listed.size() ? listed[i + 1].second : data.size();
        if (!objects.spans.emplace(listed[i].first, std::make_pair(listed[i].second, end)).second)
            throw PdfLimitError("an object stream lists an object twice");
    }
    // One stream's data is kept at a time: objects read together mostly share one.
    streams_.clear();
    return streams_.emplace(number, std::move(objects)).first->second;
}

// The object as it stands in the file, parsed by the library on its own and put in the object's place, so that the
// library never reads it from the file or its object stream.
void ObjectGate::hand(const QPDFObjGen& object, std::string_view text)
{
    QPDFObjectHandle parsed = QPDFObjectHandle::parse(&pdf_, std::string(text), "an object read ahead");
    // An object that is only a reference to another stands for nothing the reading needs.
    if (parsed.isIndirect()) parsed = QPDFObjectHandle::newNull();
    pdf_.replaceObject(object, parsed);
}

} // namespace mkw::pdf
