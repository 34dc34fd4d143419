// Reads the length of an audio file in the page: from its metadata first, else by decoding it.

export class UndecodableAudioError extends Error {
  constructor() {
    super('undecodable audio');
  }
}

const METADATA_WAIT_MS = 8000;

/** Duration from the media element, or NaN when it does not tell within the wait. */
function metadataDuration(url: string): Promise<number> {
  return new Promise((resolve) => {
    const audio = new Audio();
    let done = false;
    const finish = (value: number) => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      audio.removeAttribute('src');
      audio.load();
      resolve(value);
    };
    const timer = setTimeout(() => finish(Number.NaN), METADATA_WAIT_MS);
    const settleIfKnown = () => {
      if (Number.isFinite(audio.duration)) finish(audio.duration);
    };
    audio.preload = 'metadata';
    audio.onloadedmetadata = () => {
      if (audio.duration === Infinity) {
        // A stream of unknown length reports it once asked to seek past its end.
        audio.ondurationchange = settleIfKnown;
        audio.ontimeupdate = settleIfKnown;
        audio.currentTime = Number.MAX_SAFE_INTEGER;
      } else settleIfKnown();
    };
    audio.onerror = () => finish(Number.NaN);
    audio.src = url;
  });
}

async function decodedDuration(file: Blob): Promise<number> {
  const Context = globalThis.AudioContext ?? (globalThis as { webkitAudioContext?: typeof AudioContext }).webkitAudioContext;
  if (!Context) throw new UndecodableAudioError();
  const context = new Context();
  try {
    const buffer = await context.decodeAudioData(await file.arrayBuffer());
    return buffer.duration;
  } catch {
    throw new UndecodableAudioError();
  } finally {
    void context.close().catch(() => undefined);
  }
}

/** Seconds of audio in the file; throws UndecodableAudioError when it cannot be read at all. */
export async function readAudioDuration(file: Blob): Promise<number> {
  const url = URL.createObjectURL(file);
  try {
    const seconds = await metadataDuration(url);
    if (Number.isFinite(seconds) && seconds > 0) return seconds;
  } finally {
    URL.revokeObjectURL(url);
  }
  return decodedDuration(file);
}
