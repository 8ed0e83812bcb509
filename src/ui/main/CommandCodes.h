/*
 * Names the integer command codes under which the parts of the program ask the dispatcher for an
 * action. Most names stand for one code, but a zone is addressed by adding its offset to one of
 * two base codes.
 */
#pragma once

namespace q4726 {

// The command codes of the dispatcher that more than one place names.
namespace cmd {
// Zero is a command in its own right, so it cannot serve as a "no command" value. Each number is
// written out, which means that adding or removing a name does not shift the others.
inline constexpr int kProject = 0;
inline constexpr int kContact = 1;
inline constexpr int kUsers = 2;
inline constexpr int kHolidays = 3;
inline constexpr int kRegional = 4;
inline constexpr int kPanel = 10;
inline constexpr int kPanelContact = 1011;
inline constexpr int kBanner = 1012;
inline constexpr int kInputs = 1020;
inline constexpr int kOutputs = 1030;
inline constexpr int kAuxiliaryOutput = 1049;
inline constexpr int kBuzzer = 1050;
inline constexpr int kLoops = 1080;
inline constexpr int kZones = 1090;
// The zone offset is added to this base: offset 12 gives 2012 here and 3012 for the dialog. Other
// codes must stay out of both ranges.
inline constexpr int kZoneFirst = 2000;  // 2000-2256: a zone in the inspector
inline constexpr int kZoneDialog = 3000; // 3000-3256: a zone in the zone dialog
// This is an offset and not a code, and it is itself included: the ranges end at 2000 + 256 = 2256
// and 3000 + 256 = 3256, so each holds 257 codes and 2257 is already outside.
inline constexpr int kZoneLast = 256;    // the highest zone offset of both ranges
inline constexpr int kOutputGroups = 4000;
inline constexpr int kConnect = 5001;
inline constexpr int kReadConfig = 5002;
inline constexpr int kWriteConfig = 5003;
inline constexpr int kSetTime = 5004;
inline constexpr int kNewPassword = 5005;
inline constexpr int kNewIPAddress = 5006;
inline constexpr int kNetworkPanels = 6000;
inline constexpr int kRepeatedPanels = 6100;
inline constexpr int kBeforePanelDelete = 9000;
inline constexpr int kAllNodesConfigured = 9001;
inline constexpr int kNoNodesConfigured = 9002;
inline constexpr int kBeforeNodeClick = 9003;
inline constexpr int kCommEnabled = 9100;
inline constexpr int kCommDisabled = 9101;
inline constexpr int kCommReset = 9102;
inline constexpr int kMethodEnabled = 9103;
inline constexpr int kMethodDisabled = 9104;
inline constexpr int kCaptionDisconnect = 9105;
inline constexpr int kCaptionConnect = 9106;
inline constexpr int kNewProject = 10001;
inline constexpr int kOpenProject = 10002;
inline constexpr int kDeleteProject = 10003;
inline constexpr int kSaveProject = 10004;
inline constexpr int kSaveProjectAs = 10005;
inline constexpr int kSaveAsTemplate = 10006;
inline constexpr int kCreateFromTemplate = 10007;
inline constexpr int kDeleteTemplate = 10008;
inline constexpr int kImportArchive = 10009;
inline constexpr int kExportArchive = 10010;
inline constexpr int kReadFromUsb = 10011;
inline constexpr int kWriteToUsb = 10012;
inline constexpr int kCloseProject = 10013;
inline constexpr int kCloseProjectAndExit = 10014;
inline constexpr int kDayNight = 10101;
inline constexpr int kReportProject = 13001;
inline constexpr int kReportCommon = 13002;
inline constexpr int kReportAttention = 13003;
inline constexpr int kReportPanelConfiguration = 13004;
inline constexpr int kReportCurrentEvents = 13005;
inline constexpr int kReportHistoryLog = 13006;
inline constexpr int kReportPointStatus = 13007;
inline constexpr int kReportZoneStatus = 13008;
inline constexpr int kHelpTopics = 14001;
inline constexpr int kAbout = 14002;
} // namespace cmd

} // namespace q4726
