// The members of drive family B and their constructors.
#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/families/b/FamilyBRecorders.h"
#include "kilnar/recorder/messages/DebugTrace.h"

namespace {

using M = FamilyBMember;
using S = M::SetConfigForm;
using T = M::WriteTrackForm;
using W = M::WriteForm;
using F = M::FixationForm;
using P = M::PrepareForm;
using E = M::EndForm;
using B = M::Blanking;

// The 0 ends the list, as it does in the other speed lists.
constexpr uint32_t kTo10[] = {1, 2, 4, 6, 8, 10, 0};
constexpr uint32_t kTo16[] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 0};

// class, speeds, SetConfig, WriteTrack, Write_1, traced, Fixation,
// PrepareDAO, EndDAO, CanLoad by letter, blanking
const M kNecNr7500A{"Dev_NEC_NR7500A", kSpeedsTo8, S::S1, T::T1, W::W1, true, F::F1, P::P1, E::E1, false, B::Shared};
// W2 sends a write again while the drive reports a long write in progress, and F2 closes the
// session after selecting a page built from zeros. Writes are not traced.
const M kLg8120B{"Dev_LG8120B", kSpeedsTo12, S::S1, T::T1, W::W2, false, F::F2, P::P2, E::E2, false, B::Shared};
// The same forms as the NEC row; only the speeds differ.
const M kTdk161040X{"Dev_TDK_CDRW161040X", kTo16, S::S1, T::T1, W::W1, true, F::F1, P::P1, E::E1, false, B::Shared};
// F5 takes the close of Dev_ATAPIRecorder, which fills up 120 seconds before it polls the drive.
const M kSamsungSw408B{
    "Dev_Samsung_SW408B", kSpeedsTo8, S::S1, T::T1, W::W1, true, F::F5, P::P1, E::E1, false, B::Shared};
// S2 turns the speed codes 14 and 16 into factor 6.
const M kLiteOn12101B{
    "Dev_LiteOn_Ltr_12101B", kSpeedsTo12, S::S2, T::T1, W::W1, true, F::F1, P::P1, E::E1, false, B::Shared};
const M kGenericBp1400P{
    "Dev_Generic_CRD_BP1400P", kTo16, S::S1, T::T1, W::W1, true, F::F1, P::P1, E::E1, false, B::Shared};
// Differs from the LG rows in its EndDAO form, E3 in place of E2, apart from the speeds.
const M kWaitecWt3284{
    "Dev_Waitec_WT3284", kSpeedsTo8, S::S1, T::T1, W::W2, false, F::F2, P::P2, E::E3, false, B::Shared};
// W3 takes the same repeating path in Write_1 as W2.
const M kYamahaCrw2100E{"Dev_YAMAHA_CRW2100E", kTo16, S::S1, T::T1, W::W3, true, F::F1, P::P1, E::E1, false, B::Shared};
const M kTeacCd512EB{
    "Dev_Teac_CD_512EB", kSpeedsTo12, S::S1, T::T1, W::W1, true, F::F1, P::P1, E::E1, false, B::Shared};
const M kLg8042B{"Dev_LG8042B", kSpeedsTo4, S::S1, T::T1, W::W2, false, F::F2, P::P2, E::E2, false, B::Shared};
// S4 and T2 make the drive save the page on each select, and S4 also records the speed factor in
// m_DaoSpeed. The true before the blanking makes CanLoad depend on a letter in the inquiry data.
const M kPhiPca460{"Dev_Phi_Pca460", kSpeedsTo4, S::S4, T::T2, W::W2, true, F::F5, P::P3, E::E1, true, B::Shared};
const M kHp8100{"Dev_HP8100", kSpeedsTo4, S::S1, T::T1, W::W1, true, F::F2, P::P4, E::E1, true, B::Shared};
// S5, T3 and F3 belong together: configuration, track and close all start from the page the drive
// reports, in a 64-byte list. Without shared blanking both blank calls go to ScsiDevice.
const M kYamaha401{"Dev_Yamaha401", kSpeedsTo4, S::S5, T::T3, W::W2, true, F::F3, P::P5, E::E4, true, B::NotSupported};
// Equal to the row above but for the session blanking, which is refused with false without asking
// the drive.
const M kYamaha4001{"Dev_Yamaha4001", kSpeedsTo4, S::S5, T::T3, W::W2, true, F::F3, P::P5, E::E4, true,
                    B::SessionRefused};
// The Samsung forms with a shorter speed list.
const M kMp7040A{"Dev_MP7040A", kSpeedsTo4, S::S1, T::T1, W::W1, true, F::F5, P::P1, E::E1, false, B::Shared};
// F4, common to the four Sony rows, returns after the close command without the long wait for the
// drive.
const M kSonyCrx160E{"Dev_SonyCRX160E", kSpeedsTo12, S::S1, T::T1, W::W2, true, F::F4, P::P4, E::E1, false, B::Shared};
const M kSonyCrx145E{"Dev_SonyCRX145E", kTo10, S::S1, T::T1, W::W2, true, F::F4, P::P4, E::E1, false, B::Shared};
// S3 makes speed code 0 mean factor 1, where the other forms make it 2.
const M kSonyCrx140E{"Dev_SonyCRX140E", kSpeedsTo8, S::S3, T::T1, W::W2, true, F::F4, P::P4, E::E1, false, B::Shared};
// The only Sony row with W1, so a write is sent once and not repeated.
const M kSonyCrx100{"Dev_SonyCRX100", kSpeedsTo4, S::S1, T::T1, W::W1, true, F::F4, P::P4, E::E1, false, B::Shared};

}  // namespace

// A constructor adds nothing but its row; the shared base class reads its behaviour from there.
Dev_NEC_NR7500A::Dev_NEC_NR7500A(ScsiMan* manager) : FamilyBRecorder(manager, kNecNr7500A) {}
Dev_LG8120B::Dev_LG8120B(ScsiMan* manager) : FamilyBRecorder(manager, kLg8120B) {}
Dev_TDK_CDRW161040X::Dev_TDK_CDRW161040X(ScsiMan* manager) : FamilyBRecorder(manager, kTdk161040X) {}
Dev_Samsung_SW408B::Dev_Samsung_SW408B(ScsiMan* manager) : FamilyBRecorder(manager, kSamsungSw408B) {}
Dev_LiteOn_Ltr_12101B::Dev_LiteOn_Ltr_12101B(ScsiMan* manager) : FamilyBRecorder(manager, kLiteOn12101B) {}
Dev_Generic_CRD_BP1400P::Dev_Generic_CRD_BP1400P(ScsiMan* manager) : FamilyBRecorder(manager, kGenericBp1400P) {}
Dev_Waitec_WT3284::Dev_Waitec_WT3284(ScsiMan* manager) : FamilyBRecorder(manager, kWaitecWt3284) {}
Dev_YAMAHA_CRW2100E::Dev_YAMAHA_CRW2100E(ScsiMan* manager) : FamilyBRecorder(manager, kYamahaCrw2100E) {}
Dev_Teac_CD_512EB::Dev_Teac_CD_512EB(ScsiMan* manager) : FamilyBRecorder(manager, kTeacCd512EB) {}
Dev_LG8042B::Dev_LG8042B(ScsiMan* manager) : FamilyBRecorder(manager, kLg8042B) {}
Dev_Phi_Pca460::Dev_Phi_Pca460(ScsiMan* manager) : FamilyBRecorder(manager, kPhiPca460) {
  DebugTrace("New Dev_Phi_Pca460\n");
}
Dev_HP8100::Dev_HP8100(ScsiMan* manager) : FamilyBRecorder(manager, kHp8100) {}
Dev_Yamaha401::Dev_Yamaha401(ScsiMan* manager) : FamilyBRecorder(manager, kYamaha401) {}
// Passes its own row through Dev_Yamaha401, so the inherited class works with kYamaha4001 and not
// with kYamaha401.
Dev_Yamaha4001::Dev_Yamaha4001(ScsiMan* manager) : Dev_Yamaha401(manager, kYamaha4001) {}
Dev_MP7040A::Dev_MP7040A(ScsiMan* manager) : FamilyBRecorder(manager, kMp7040A) {}
Dev_SonyCRX160E::Dev_SonyCRX160E(ScsiMan* manager) : FamilyBRecorder(manager, kSonyCrx160E) {}
Dev_SonyCRX145E::Dev_SonyCRX145E(ScsiMan* manager) : FamilyBRecorder(manager, kSonyCrx145E) {}
Dev_SonyCRX140E::Dev_SonyCRX140E(ScsiMan* manager) : FamilyBRecorder(manager, kSonyCrx140E) {}
Dev_SonyCRX100::Dev_SonyCRX100(ScsiMan* manager) : FamilyBRecorder(manager, kSonyCrx100) {}
