// The application version, taken from the package description so the shell and the page agree.
import { version } from '../../../package.json';

export const APP_VERSION: string = version;
