// Addresses on the CCW community site that account recovery and profiles refer to.

export const CCW_WEB_HOSTS = ['www.ccw.site', 'ccw.site'] as const;
export const CCW_PROFILE_EXAMPLE = 'https://www.ccw.site/student/6107c5323e593a0c25f850f8';
export const CCW_PROFILE_LINK_ERROR = `请输入正确的 CCW 学生主页链接，例如 ${CCW_PROFILE_EXAMPLE}`;

const STUDENT_PATH = /^\/student\/[A-Za-z0-9_-]+\/?$/;

/** An https link to a student page on the community's web host, optionally ending in "/". */
export function isCcwStudentProfileLink(link: string): boolean {
  const trimmed = link.trim();
  if (trimmed.length < 8) return false;
  let url: URL;
  try {
    url = new URL(trimmed);
  } catch {
    return false;
  }
  return (
    url.protocol === 'https:' &&
    (CCW_WEB_HOSTS as readonly string[]).includes(url.hostname.toLowerCase()) &&
    url.port === '' &&
    url.username === '' &&
    url.password === '' &&
    STUDENT_PATH.test(url.pathname)
  );
}

/** The student page of a bound CCW account, or null without a usable id. */
export function ccwProfileUrl(studentOid: unknown): string | null {
  if (typeof studentOid !== 'string' || !/^[A-Za-z0-9_-]+$/.test(studentOid)) return null;
  return `https://${CCW_WEB_HOSTS[0]}/student/${studentOid}`;
}
