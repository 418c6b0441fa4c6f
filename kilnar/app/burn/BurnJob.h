// The recording controller between Kilnar's dialog and the recorder
// engine: it chooses the recorder (host adapter and target), keeps the
// write settings, answers the dialog's questions about the disc and runs
// a burn: the disc is looked at, the new session's file tree and the CD
// playlist are built, the image is streamed straight into the recorder as
// one track-at-once data track and the session is closed. Progress, phase
// and status go to three callbacks, which must be set before a run; every
// failure leaves a code (kError... or 10000 plus a sense key, or the
// system's error code) in GetErrorCode. One job per process, on the
// user-interface thread; the callbacks run on it and may call Cancel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kilnar/recorder/disc/SessionRecords.h"
#include "kilnar/recorder/streams/CwProgressStream.h"

class BlockBufferSet;
class CdContent;
class CwStream;
class FileNode;
class IsoTrack;
class NativePlaylist;
class RunFolder;
struct SessionExtent;
class ScsiDevice;
class ScsiDrive;
class ScsiMan;

class BurnJob {
 public:
  using ProgressCallback = std::function<void(int percent)>;
  using PhaseCallback = std::function<void(int16_t phase)>;
  using StatusCallback = std::function<void(std::string text)>;

  // Failure codes besides 10000 plus a sense key and the system's codes.
  static constexpr uint16_t kErrorDevice = 10000;
  static constexpr uint16_t kErrorNoRecorder = 10015;
  static constexpr uint16_t kErrorNoDescriptor = 10100;
  static constexpr uint16_t kErrorCancelled = 10101;
  static constexpr uint16_t kErrorMissing = 10102;
  static constexpr uint16_t kErrorBusy = 10103;
  static constexpr uint16_t kErrorMultisessionMode = 10104;
  static constexpr uint16_t kErrorDiscFull = 10105;
  static constexpr uint16_t kErrorNoImageDrive = 10107;
  static constexpr uint16_t kErrorTooFewBlocks = 10108;
  static constexpr uint16_t kErrorImageFile = 10109;
  static constexpr uint16_t kErrorMergeTree = 10110;
  static constexpr uint16_t kErrorJolietRecord = 10111;
  static constexpr uint16_t kErrorNameScheme = 10113;
  // The disc's last session was begun and never closed (a burn that failed
  // left it so), and closing it was not allowed.
  static constexpr uint16_t kErrorOpenSession = 10114;

  // The words a failure to read the disc's last session begins with.
  static constexpr const char* kSessionNotRead = "Could not read last session from CD!";

  // Phases reported while a run goes on.
  static constexpr int16_t kPhaseIdle = -1;
  static constexpr int16_t kPhaseReadingSession = 0;
  static constexpr int16_t kPhaseFileList = 1;
  static constexpr int16_t kPhaseTestOpening = 2;
  static constexpr int16_t kPhaseImageFile = 3;
  static constexpr int16_t kPhaseWritingTrack = 4;
  static constexpr int16_t kPhaseClosing = 5;

  // The image's name mode of a name scheme.
  static int NameModeOfScheme(uint16_t scheme);

  // The byte limit handed to the image writer (700 MB).
  static constexpr uint64_t kByteLimit = 734003200;

  BurnJob();
  BurnJob(const BurnJob&) = delete;
  BurnJob& operator=(const BurnJob&) = delete;
  // Releases the recorder and the manager, which unbinds the ASPI layer.
  virtual ~BurnJob();

  // Settings; the first four are refused with kErrorBusy while a run goes
  // on, leaving the value unchanged.
  bool SetSpeed(uint16_t factor);
  bool SetSimulation(bool on);
  bool SetMultisessionMode(uint16_t mode);
  bool SetNameScheme(uint16_t scheme);
  void SetDirectMode(bool on) { m_DirectMode = on; }
  // A run may close the session a failed burn left open: the new session
  // then continues the last closed one and the open one's track is left
  // behind. Without it such a disc is refused before anything is written.
  void SetCloseOpenSession(bool allowed) { m_CloseOpenSession = allowed; }
  void SetContent(CdContent* content) { m_Content = content; }
  // An empty text makes the label "NONAME".
  void SetVolumeLabel(const std::string& label);
  bool SetProgressCallback(ProgressCallback callback);
  bool SetPhaseCallback(PhaseCallback callback);
  bool SetStatusCallback(StatusCallback callback);

  uint16_t GetSpeed() const { return m_Speed; }
  bool GetSimulation() const { return m_Simulation; }
  uint16_t GetMultisessionMode() const { return m_MultisessionMode; }
  uint16_t GetNameScheme() const { return m_NameScheme; }
  const std::string& GetVolumeLabel() const { return m_VolumeLabel; }
  int16_t GetPhase() const { return m_Phase; }
  bool IsBusy() const { return m_Busy; }
  uint16_t GetErrorCode() const { return m_ErrorCode; }
  // The last failure in words: the code's text, with what was found where
  // it is known (a failed run also ends with it as its status).
  std::string GetFailureText() const;
  const std::string& GetStatusText() const { return m_StatusText; }

  // The recorder.
  bool CreateScsiManager();
  // The next place after the current one with a drive of a known model
  // (wrapping once a recorder is chosen); true when one is chosen.
  bool SelectNextRecorder();
  // The INQUIRY identification from byte 8, at most 28 characters.
  std::string GetRecorderName();
  int16_t GetHostAdapter() const { return m_HostAdapter; }
  int16_t GetTarget() const { return m_Target; }
  // The recorder's speed factors; empty without a recorder.
  std::vector<uint32_t> GetSpeeds();
  ScsiDevice* GetRecorder() const { return m_Recorder; }

  // The disc.
  bool IsDiscReady();
  uint64_t GetFreeBytes();
  uint16_t GetSessionCount();
  bool IsDiscWritable();
  bool Eject();
  bool LoadTray();
  bool AllowMediumRemoval();
  // -1 not usable, 0 empty, 1 holds data and takes another session.
  int CheckDisc();
  // The disc's last session holds written blocks and was never closed, as
  // a burn that failed leaves it; false too for a drive that cannot tell.
  bool FindLeftOpenSession(OpenSession& open);
  std::string ReadDiscLabel();
  // The last session's root holds an entry that a new folder of this name
  // would merge with (its names as a burn under the job's name scheme
  // makes them, compared as merging compares them: without regard to
  // case); false for an empty disc or one whose session cannot be read.
  bool FolderExistsOnDisc(const std::string& name);

  // The disc's last session read into the job's image: its tree, whose
  // files keep their places on the disc, and its volume texts. A session
  // is read once per disc and name scheme and kept (its failure too) until
  // the tray is opened or loaded or a burn runs, so that repeated
  // questions cost no further reads. False with the code of the failure.
  bool ReadLastSession();
  // Reads the last session of the recorder's disc into the image. Every
  // structure is checked against the session's written blocks; a damaged
  // or crafted session fails with kErrorMissing, one without a primary
  // descriptor with kErrorNoDescriptor.
  bool ReadSessionTree(ScsiDevice* recorder, IsoTrack* image);
  // Merges the new session's tree into the old one, which then holds
  // both: a name found in both folders merges folders, replaces a file
  // when `replace` is set, and otherwise adds the new entry under a new
  // name ("%s(%i)%s"; scheme 0: a last digit 2-9, 0, 1, then kErrorMissing).
  bool MergeSessions(IsoTrack* oldImage, IsoTrack* newImage, bool replace);

  // One burn of the content; true on success. Phase and busy are reset on
  // every exit.
  bool Run();
  // Registers a cancel request; the run ends with kErrorCancelled at its
  // next check.
  void Cancel();
  bool IsCancelRegistered() const { return m_CancelRequested; }

  // The stages of a run, also used on their own.
  bool Analyze(CdContent& content);
  bool BuildTree(IsoTrack* image, CdContent& content);
  // The CD playlist for the content at the local path.
  bool MakeCdPlaylist(CdContent& content, const std::string& name, const std::string& localPath);
  bool PrepareWriteConfig();
  int32_t GetTrackStartAddress(ScsiDevice* recorder);
  bool WriteDirect(ScsiDevice* recorder, uint16_t track, uint8_t flags);
  bool CloseSession();
  // Image-file mode: the image written into a new temporary file ("IMG"
  // in a run folder of the temporary folder, which must have room: else
  // kErrorNoImageDrive)
  // after every source was test-opened; then a file made for the disc's
  // next writable address recorded as one track, 27 blocks a request (10
  // with small transfers), through a ring of buffers refilled while the
  // recorder writes. Without an image in the job the file's size gives the
  // track's blocks.
  bool CreateImageFile();
  bool BuildImageFile(const CwProgressStream::ProgressCallback& progress);
  bool WriteImageFile(ScsiDevice* recorder, const std::string& imagePath, uint16_t track);
  // The temporary folder when it has more than `bytes` free, else empty.
  std::string FindImageDrive(uint64_t bytes);
  const std::string& GetImagePath() const { return m_ImagePath; }

  // Internal services of the stages.
  void SetStatus(const std::string& text);
  void ReportProgress(int percent);
  void SetError(uint16_t code) {
    m_ErrorCode = code;
    m_FailureDetail.clear();
  }
  // The code with what was found, in words.
  void SetError(uint16_t code, const std::string& detail) {
    m_ErrorCode = code;
    m_FailureDetail = detail;
  }
  void SetErrorFromDevice();
  void SetErrorFromSystem();
  // Every source file of the image opens for reading, checked before the
  // disc is written (kErrorCancelled on a cancel); the first that does not
  // gives the system's code of its open and its path in the failure text.
  bool CheckSourcesReadable();
  void SetUnreadableSource(const std::string& path, uint32_t code);
  IsoTrack* GetImage() const { return m_Image.get(); }

 private:
  // Tests readiness up to `tests` times, `waitMs` apart; false when the
  // drive never was, or a cancel came while waiting (checkCancel).
  bool WaitUntilReady(int tests, uint32_t waitMs, bool checkCancel);
  // True, with kErrorBusy, while a run goes on.
  bool RefusedWhileBusy();
  // Adds a file node for an existing source to the folder, with a CD name
  // of its own when `name` is not empty; a missing source is skipped with
  // a status line.
  // Image-file mode's steps after the analysis; the temporary file is
  // deleted by the run's end.
  bool RecordThroughImageFile();
  bool StreamImageFile(ScsiDevice& recorder, CwStream& file, BlockBufferSet& ring, uint32_t blocks,
                       uint32_t perRequest, uint32_t& address);
  bool TestOpenFiles(const FileNode& folder, uint32_t& counted);
  void DeleteImageFile();
  // True, with kErrorCancelled, when a cancel is registered.
  bool CancelledHere();
  bool AddSourceFile(FileNode& folder, const std::string& path, const std::string& name);
  bool AddAlbumFolder(FileNode& root, CdContent& content, int albumIndex);
  bool AddInstallerFolder(FileNode& root, CdContent& content);
  // The disc takes the blocks (kErrorTooFewBlocks; 0 blocks kErrorMissing)
  // and the recorder is configured for writing them.
  bool CheckRoomAndConfigure(ScsiDevice& recorder, uint32_t blocks);
  // kErrorTooFewBlocks with both figures in its text.
  void SetTooFewBlocks(uint32_t needed, uint32_t free);
  // Ends a run: phase idle, busy off, cancel off; a failure's text
  // becomes the status.
  bool EndRun(bool result);
  // A session left open on the disc: refused (kErrorOpenSession) unless
  // the run may close it; false when refused.
  bool TakeLeftOpenSession();
  // Closes the session taken by TakeLeftOpenSession before the new one is
  // written (a simulation closes nothing).
  bool CloseLeftOpenSession();
  // Stores the phase and reports it.
  void SetPhase(int16_t phase);
  void SetErrorFromSense(const ScsiDrive& recorder);
  // The session's first track, where the drive tells of it: refused when
  // its session is still open or holds another track after it; the
  // session's end moved to the track's last written block.
  bool CheckSessionTrack(ScsiDevice& recorder, uint16_t track, SessionExtent& session);
  // The session read before is stale: the disc may have changed.
  void ForgetSession();
  // The last session's volume descriptors, each taken over by the image;
  // the addresses of the primary and the Joliet one (0 for none).
  bool ScanDescriptors(ScsiDevice& recorder, IsoTrack& image, uint32_t start, uint32_t end, uint32_t& primary,
                       uint32_t& joliet);
  // Analysis on a disc with data and merging on: the last session read
  // into the job's image and the new tree merged into it.
  bool MergeIntoLastSession(IsoTrack& fresh, CdContent& content, int mode);
  bool MergeDirectory(FileNode& oldFolder, const FileNode& newFolder, bool replace);
  // The entry of the folder that a new entry merges with: the one of its
  // name as the scheme shows names (Joliet names under scheme 1, ISO names
  // otherwise), compared without regard to case; -1 for none.
  long FindMergePartner(const FileNode& folder, const FileNode& entry) const;
  // A name for the entry that the folder does not hold yet, set on it.
  bool RenameForMerge(FileNode& entry, const FileNode& folder);
  // The old CD playlist of the session in the job's image, when there is
  // one, copied to the local path and read into the document.
  bool TakeOverOldCdPlaylist(const std::string& name, const std::string& localPath, NativePlaylist& document);
  // The old CD playlist's bytes from the disc into the local file.
  bool CopyDiscFile(const FileNode& file, const std::string& localPath);
  bool AppendAlbumsToCdPlaylist(CdContent& content, NativePlaylist& document, const std::string& name,
                                const std::string& localPath);

  ProgressCallback m_Progress;
  PhaseCallback m_PhaseCallback;
  StatusCallback m_StatusCallback;
  bool m_Busy = false;
  bool m_CancelRequested = false;
  int16_t m_Phase = kPhaseIdle;
  std::string m_VolumeLabel = "NONAME";
  uint16_t m_MultisessionMode = 2;
  uint16_t m_NameScheme = 1;
  bool m_Simulation = true;
  uint16_t m_Speed = 1;
  bool m_DirectMode = false;
  int16_t m_Target = -1;
  int16_t m_HostAdapter = -1;
  std::unique_ptr<ScsiMan> m_Manager;
  std::unique_ptr<ScsiDrive> m_RecorderObject;
  ScsiDevice* m_Recorder = nullptr;
  uint16_t m_ErrorCode = 0;
  std::string m_StatusText;
  std::unique_ptr<IsoTrack> m_Image;
  // The tree being built while a run builds it, so a cancel reaches it.
  IsoTrack* m_BuildingImage = nullptr;
  // The last session as read (null when the read failed), with the scheme
  // it was read under and its failure's code.
  bool m_SessionKnown = false;
  std::unique_ptr<IsoTrack> m_Session;
  uint16_t m_SessionScheme = 0;
  uint16_t m_SessionError = 0;
  CdContent* m_Content = nullptr;
  bool m_CloseOpenSession = false;
  // This run closes the session a failed burn left open.
  bool m_ClosingOpenSession = false;
  OpenSession m_OpenSession;
  std::string m_FailureDetail;
  std::string m_ImagePath;
  std::unique_ptr<RunFolder> m_ImageFolder;
  uint32_t m_FileCount = 0;
};
