#pragma once
// The module settings that the configuration sets, beside the dialog's lists, the formatting record and the marking
// globals (xMarkingName, defaultMarkingXJSON, useDefaultMarking, bannedFileTypes).

#include <string>

namespace mkw::addin {

struct ConfigSettings {
    // outlook_control
    bool allowLowerClassification = false; // stored; nothing reads it
    bool warnLowerClassification = false;  // stored; nothing reads it
    bool allowLowerAttachmentClassification = false;
    bool warnLowerAttachmentClassification = false;
    bool automaticallyEncryptAllAttachments = false;
    bool markSubject = false;
    bool markSubjectWithRealName = false;
    bool setSensitivityLevel = false;
    // word_document_control
    bool wordAddToHeader = false;
    bool wordAddToFooter = false;
    bool wordEnforceMarking = false;
    // excel_control
    bool excelAddToHeader = false;
    bool excelAddToFooter = false;
    bool excelEnforceMarking = false;
    // powerPoint_control
    bool powerPointEnforceMarking = false;
    long long posLeft = 0; // stored; nothing reads it
    long long posTop = 0;  // stored; nothing reads it
};

} // namespace mkw::addin
