#pragma once
// The objects of an open PDF let into the PDF library one at a time, each judged by this layer first, so that the
// library builds only what a reading asks for and what was counted. Left to itself, the library parses every object
// of an object stream to find one of them, and parses a plain object however many tokens it holds; through the gate:
// - an object kept in an object stream is taken from that stream's data (decoded within the budget, its header
//   checked: each object number once, offsets rising) and only that object is parsed, its tokens counted, and handed
//   to the library as it stands;
// - a plain object is counted where its section places it and handed over the same way;
// - a stream's dictionary is counted, with the length it refers to, before the library reads the stream itself.
// Raises PdfLimitError beyond the token allowance or for a structure the gate refuses, and std::runtime_error for an
// object that cannot be read.

#include "pdf/xref_survey.hpp"

#include <cstdint>
#include <map>
#include <qpdf/QPDF.hh>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mkw::pdf {

class ObjectGate {
public:
    // `streamBytes` is what the object streams the gate decodes may hold in all.
    ObjectGate(QPDF& pdf, std::string_view file, XrefSurvey& survey, TokenAllowance& tokens, std::uint64_t streamBytes);

    // Makes `object` safe to look at: when it refers to an object the library has not read, that object comes
    // through the gate; with `depth` above 0, so do the items and values it holds, that far down.
    void admit(QPDFObjectHandle object, int depth = 0);
    // What the library reads to decode a stream: its length, filters and their parameters.
    void admitDecoding(QPDFObjectHandle stream);

private:
    struct ObjectStream {
        std::string data;
        std::map<std::uint64_t, std::pair<std::size_t, std::size_t>> spans; // object number: [begin, end) in data
    };

    void admit(const QPDFObjGen& object);
    void fromFile(const QPDFObjGen& object, std::uint64_t offset);
    void fromStream(const QPDFObjGen& object, std::uint64_t stream);
    const ObjectStream& objectStream(std::uint64_t number);
    void hand(const QPDFObjGen& object, std::string_view text);

    QPDF& pdf_;
    std::string_view file_;
    XrefSurvey& survey_;
    TokenAllowance& tokens_;
    std::uint64_t streamBytesAllowed_;
    std::set<QPDFObjGen> admitted_;
    std::map<std::uint64_t, ObjectStream> streams_;
    std::uint64_t streamBytes_ = 0; // decoded from object streams in all
    int nesting_ = 0;
};

} // namespace mkw::pdf
