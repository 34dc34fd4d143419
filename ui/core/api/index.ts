export { apiUrl, joinApiUrl, signedPath } from './url';
export {
  ApiError,
  NetworkError,
  StorageUploadError,
  apiErrorCode,
  apiErrorMessage,
  errorText,
  isAbortError,
  isEndpointMissing,
  uploadCancelledError,
  validationSummary,
} from './errors';
export { parseAccountSuspension, suspensionFromEvent, type AccountSuspension } from './suspension';
export { listItems } from './lists';
export { apiRequest, apiRequestWithHeaders, apiDownload, type ApiRequestOptions } from './request';
export { apiUpload, apiUploadWithProgress, storagePut } from './upload';
export { uploadDirectWithFallback, readDirectUploadOffer, type DirectUploadPlan } from './directUpload';
export { resolveMediaUrl, thumbnailUrl, assetOrigin } from './media';
export { prepareImageForUpload, checkImageLimit } from './image/prepareImage';
export { signingHeaders, CLIENT_ID } from './signing';
export type { ProgressCallback } from './xhr';
