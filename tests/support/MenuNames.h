#pragma once

#include <QString>

// The object names of the main window's menu bar and menu entries, which are fixed (automation
// at the desk finds them by these names): the tests name them through these only.
namespace MenuName {
inline const QString menuBar = QStringLiteral("MainMenu1");
inline const QString exit = QStringLiteral("Exit1");
inline const QString medicalAidLookup = QStringLiteral("MedicalAidLookup1");
inline const QString medicalCodes = QStringLiteral("MedicalAidLookup2");
inline const QString motivations = QStringLiteral("Motivations1");
inline const QString attendanceLetters = QStringLiteral("AttendanceLetters1");
inline const QString stockLookup = QStringLiteral("Stock2");
inline const QString suppliers = QStringLiteral("ListofSuppliers1");
inline const QString query = QStringLiteral("Query1");
inline const QString sendEmail = QStringLiteral("Email2");
inline const QString emailPreferences = QStringLiteral("EmailPreferences1");
inline const QString stores = QStringLiteral("Lookup2");
inline const QString documentation = QStringLiteral("Documentation1");
inline const QString copyDiagnostics = QStringLiteral("CopyDiagnostics1");
inline const QString quillmark = QStringLiteral("Quillmark1");
inline const QString about = QStringLiteral("AboutFrontwise1");
} // namespace MenuName
