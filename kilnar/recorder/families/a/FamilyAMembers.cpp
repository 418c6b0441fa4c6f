// The members of drive family A and their constructors.
#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/families/a/FamilyARecorders.h"

namespace {

using MA = FamilyAMember;
using TA = MA::WriteTrackForm;
using FA = MA::FixationForm;

// class, trace name, speeds, stored configuration, WriteTrack, Fixation,
// blanking, 2352-byte blocks at once, FirstWriteAdress asked twice, drive
// probe, staging area
const MA kPhiPrw1208{
    "Dev_Phi_PRW1208", "Dev_Phi_PRW1208", kSpeedsTo12, true, TA::T1, FA::Nec, true, true, false, false, 0};
// The last column numbers the staging area. Each row has its own, 0 to 9, so raw writes of two
// classes never share one.
const MA kCyberCw018{
    "Dev_Cyber_CW018", "Dev_Cyber_CW018", kSpeedsTo8, true, TA::T1, FA::Hp8100, true, true, false, false, 1};
const MA kWaitecShuttle{
    "Dev_Waitec_Shuttle", "Dev_Waitec_Shuttle", kSpeedsTo8, true, TA::T1, FA::F1, true, true, false, false, 2};
const MA kIde4x4x32{"Dev_IDE_4x4x32", "Dev_IDE_4x4x32", kSpeedsTo4, true, TA::T1, FA::F2, true, true, false, false, 3};
const MA kPhiPrw404{"Dev_Phi_PRW404", "Dev_Phi_PRW404", kSpeedsTo4, true, TA::T1, FA::F2, true, true, false, false, 4};
// Reports the block sizes of ScsiDevice rather than 2352, and sends one extra traced query before
// each FirstWriteAdress.
const MA kPhilips3600{
    "Dev_Philips3600", "Dev_Philips3600", kSpeedsTo4, true, TA::T1, FA::F3, true, false, true, false, 5};
const MA kMitsumi4804Usb{
    "Dev_Mitsumi4804USB", "Dev_Mitsumi4804USB", kSpeedsTo4, true, TA::T1, FA::F2, true, true, false, false, 6};
// The only row that does not blank, so FamilyAOn hands both blanking calls to ScsiDevice.
// WriteTrack goes to the base class as well.
const MA kMitsumi4801{
    "Dev_Mitsumi4801", "Dev_Mitsumi4801", kSpeedsTo4, true, TA::Atapi, FA::Atapi, false, true, false, false, 7};
const MA kMitsumi4802{
    "Dev_Mitsumi4802", "Dev_Mitsumi4801", kSpeedsTo4, true, TA::Atapi, FA::Atapi, true, true, false, false, 8};
// Without a stored configuration, GetConfig and SetConfig go on to Dev_Delta. The writer still
// keeps a copy, because raw mode reads its test-write flag.
const MA kHp3200{"Dev_HP3200", "Dev_HP3200", kSpeedsTo4, false, TA::T2, FA::Atapi, true, true, false, true, 9};

}  // namespace

// The writer keeps a reference to the row, not a copy, so a row must outlive its recorders; these
// have static storage.
Dev_Phi_PRW1208::Dev_Phi_PRW1208(ScsiMan* manager) : FamilyARecorder(manager, kPhiPrw1208) {}
Dev_Cyber_CW018::Dev_Cyber_CW018(ScsiMan* manager) : FamilyARecorder(manager, kCyberCw018) {}
Dev_Waitec_Shuttle::Dev_Waitec_Shuttle(ScsiMan* manager) : FamilyARecorder(manager, kWaitecShuttle) {}
Dev_IDE_4x4x32::Dev_IDE_4x4x32(ScsiMan* manager) : FamilyARecorder(manager, kIde4x4x32) {}
Dev_Phi_PRW404::Dev_Phi_PRW404(ScsiMan* manager) : FamilyARecorder(manager, kPhiPrw404) {}
Dev_Philips3600::Dev_Philips3600(ScsiMan* manager) : FamilyARecorder(manager, kPhilips3600) {}
Dev_Mitsumi4804USB::Dev_Mitsumi4804USB(ScsiMan* manager) : FamilyARecorder(manager, kMitsumi4804Usb) {}
Dev_Mitsumi4801::Dev_Mitsumi4801(ScsiMan* manager) : FamilyARecorder(manager, kMitsumi4801) {}
// Goes through the protected constructor so that the writer refers to the 4802 row, with its own
// blanking flag and staging area.
Dev_Mitsumi4802::Dev_Mitsumi4802(ScsiMan* manager) : Dev_Mitsumi4801(manager, kMitsumi4802) {}
Dev_HP3200::Dev_HP3200(ScsiMan* manager) : FamilyAOn<Dev_Delta>(manager, kHp3200) {}
