// Staged pictures (inline or in the confirmation dialog), the voice recorder and its clip.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { ConfirmState } from './PictureConfirmDialog';
import { takePictures, type PictureIntake } from './pictureIntake';
import { readPasteMode, writePasteMode, type PasteImageMode } from './preferences';
import type { StagedVoice } from './sendRequest';
import type { StagedPicture } from './StagedMedia';
import { VoiceRecorder } from './voice/voiceRecorder';

let pictureIds = 0;

function stage(files: readonly File[]): StagedPicture[] {
  return files.map((file) => ({ id: ++pictureIds, file, url: URL.createObjectURL(file) }));
}

function release(pictures: readonly StagedPicture[]): void {
  for (const picture of pictures) URL.revokeObjectURL(picture.url);
}

export type StagedClip = StagedVoice & { url: string };

/** State mirrored in a ref, so callbacks handed out earlier read the current value. */
function useMirrored<T>(initial: T | (() => T)) {
  const [value, setValue] = useState(initial);
  const ref = useRef(value);
  const set = useCallback((next: T) => {
    ref.current = next;
    setValue(next);
  }, []);
  return [value, set, ref] as const;
}

export function useComposerMedia(showError: (text: string | null) => void) {
  const [pictures, setPictures, picturesRef] = useMirrored<StagedPicture[]>([]);
  const [voice, setVoice, voiceRef] = useMirrored<StagedClip | null>(null);
  const [confirm, setConfirm, confirmRef] = useMirrored<ConfirmState | null>(null);
  const [recordingMs, setRecordingMs, recordingRef] = useMirrored<number | null>(null);
  const [pasteMode, setPasteModeState] = useState<PasteImageMode>(readPasteMode);
  const errorRef = useRef(showError);
  errorRef.current = showError;

  const recorder = useRef<VoiceRecorder | null>(null);
  if (recorder.current === null) {
    recorder.current = new VoiceRecorder({
      onElapsed: (ms) => setRecordingMs(ms),
      onClip: (clip) => {
        setVoice({ ...clip, url: URL.createObjectURL(clip.file) });
        errorRef.current(null);
      },
      onError: (text) => errorRef.current(text),
      onEnded: () => setRecordingMs(null),
    });
  }

  const voiceBusy = () => voiceRef.current !== null || recordingRef.current !== null || recorder.current!.recording;

  const report = (intake: PictureIntake) => {
    if (intake.error) errorRef.current(intake.error);
    else if (intake.notice) errorRef.current(intake.notice);
    else if (intake.accepted.length > 0) errorRef.current(null);
  };

  /** Pictures from the button, paste or a drop: into the composer or into the dialog. */
  const stageFiles = useCallback((files: readonly File[]) => {
    const dialog = confirmRef.current;
    if (dialog) {
      const intake = takePictures(files, dialog.pictures.length, false);
      setConfirm({ ...dialog, pictures: [...dialog.pictures, ...stage(intake.accepted)], notice: intake.notice });
      return;
    }
    if (readPasteMode() === 'confirm') {
      const intake = takePictures(files, 0, voiceBusy());
      if (intake.error) errorRef.current(intake.error);
      else if (intake.accepted.length > 0) setConfirm({ pictures: stage(intake.accepted), caption: '', notice: intake.notice });
      else if (intake.notice) errorRef.current(intake.notice);
      return;
    }
    const intake = takePictures(files, picturesRef.current.length, voiceBusy());
    report(intake);
    if (intake.accepted.length > 0) setPictures([...picturesRef.current, ...stage(intake.accepted)]);
  }, []);

  const removePicture = (id: number) => {
    const gone = picturesRef.current.filter((p) => p.id === id);
    release(gone);
    setPictures(picturesRef.current.filter((p) => p.id !== id));
  };

  const setPasteMode = (mode: PasteImageMode) => {
    writePasteMode(mode);
    setPasteModeState(mode);
  };

  /** Inline pictures move into the dialog. */
  const switchToConfirm = () => {
    setPasteMode('confirm');
    if (picturesRef.current.length === 0) return;
    setConfirm({ pictures: picturesRef.current, caption: '', notice: null });
    setPictures([]);
  };

  /** The dialog's pictures move into the composer; the caption is returned for the editor. */
  const switchToInline = (): string => {
    setPasteMode('inline');
    const dialog = confirmRef.current;
    if (!dialog) return '';
    const room = Math.max(0, 9 - picturesRef.current.length);
    release(dialog.pictures.slice(room));
    setPictures([...picturesRef.current, ...dialog.pictures.slice(0, room)]);
    setConfirm(null);
    return dialog.caption;
  };

  const updateConfirm = (patch: Partial<ConfirmState>) => {
    if (confirmRef.current) setConfirm({ ...confirmRef.current, ...patch });
  };
  const removeConfirmPicture = (id: number) => {
    const dialog = confirmRef.current;
    if (!dialog) return;
    release(dialog.pictures.filter((p) => p.id === id));
    setConfirm({ ...dialog, pictures: dialog.pictures.filter((p) => p.id !== id), notice: null });
  };
  const closeConfirm = () => {
    release(confirmRef.current?.pictures ?? []);
    setConfirm(null);
  };
  /** After a send from the dialog; the outbox keeps its own addresses for the files. */
  const takeConfirm = (): ConfirmState | null => {
    const dialog = confirmRef.current;
    if (dialog) release(dialog.pictures);
    setConfirm(null);
    return dialog;
  };

  const toggleRecording = () => {
    if (recorder.current!.recording) {
      recorder.current!.stop();
      return;
    }
    if (picturesRef.current.length > 0 || voiceRef.current) return;
    errorRef.current(null);
    void recorder.current!.start();
  };
  const cancelRecording = () => recorder.current!.cancel();
  const removeVoice = () => {
    if (voiceRef.current) URL.revokeObjectURL(voiceRef.current.url);
    setVoice(null);
  };

  /** Everything staged is dropped after a send (preview addresses released). */
  const clearStaged = () => {
    release(picturesRef.current);
    setPictures([]);
    removeVoice();
  };

  useEffect(
    () => () => {
      recorder.current?.cancel();
      release(picturesRef.current);
      release(confirmRef.current?.pictures ?? []);
      if (voiceRef.current) URL.revokeObjectURL(voiceRef.current.url);
    },
    [],
  );

  return {
    pictures,
    voice,
    confirm,
    recordingMs,
    pasteMode,
    stageFiles,
    removePicture,
    switchToConfirm,
    switchToInline,
    updateConfirm,
    removeConfirmPicture,
    closeConfirm,
    takeConfirm,
    toggleRecording,
    cancelRecording,
    removeVoice,
    clearStaged,
  };
}
