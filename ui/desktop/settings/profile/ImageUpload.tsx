import { useRef, useState, type ReactNode } from 'react';
import { apiUpload } from '../../../core/api/upload';

export const UPLOAD_FAILED_TEXT = '图片上传失败，请换一张图片或稍后再试。';

/** A button that picks a picture, uploads it and hands back its address. */
export function ImageUploadButton({
  endpoint,
  label,
  onUploaded,
  onError,
  children,
}: {
  endpoint: '/uploads/avatar' | '/uploads/profile-cover';
  label: string;
  onUploaded: (url: string) => void;
  onError: (message: string | null) => void;
  children?: ReactNode;
}) {
  const input = useRef<HTMLInputElement>(null);
  const [uploading, setUploading] = useState(false);

  const upload = async (file: File) => {
    setUploading(true);
    onError(null);
    try {
      const answer = await apiUpload<{ url?: unknown }>(endpoint, file);
      if (typeof answer?.url !== 'string' || answer.url === '') throw new Error(UPLOAD_FAILED_TEXT);
      onUploaded(answer.url);
    } catch {
      onError(UPLOAD_FAILED_TEXT);
    } finally {
      setUploading(false);
    }
  };

  return (
    <>
      <button type="button" className="wc-button" disabled={uploading} onClick={() => input.current?.click()}>
        {children}
        {uploading ? '上传中…' : label}
      </button>
      <input
        ref={input}
        type="file"
        accept="image/*"
        hidden
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = '';
          if (file) void upload(file);
        }}
      />
    </>
  );
}
