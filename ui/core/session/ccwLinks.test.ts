import { describe, expect, it } from 'vitest';
import { ccwProfileUrl, isCcwStudentProfileLink } from './ccwLinks';

describe('isCcwStudentProfileLink', () => {
  it.each<[string, boolean]>([
    ['https://www.ccw.site/student/6107c5323e593a0c25f850f8', true],
    ['https://ccw.site/student/abc123/', true],
    ['  https://www.ccw.site/student/abc  ', true],
    ['http://www.ccw.site/student/abc', false],
    ['https://www.ccw.site/student/', false],
    ['https://www.ccw.site/student/abc/works', false],
    ['https://evil.example/student/abc', false],
    ['https://www.ccw.site.evil.example/student/abc', false],
    ['https://www.ccw.site:8443/student/abc', false],
    ['www.ccw.site/student/abc', false],
    ['', false],
  ])('%j → %s', (link, expected) => {
    expect(isCcwStudentProfileLink(link)).toBe(expected);
  });

  it('builds the profile link only from a plain id', () => {
    expect(ccwProfileUrl('abc123')).toBe('https://www.ccw.site/student/abc123');
    expect(ccwProfileUrl('../x')).toBeNull();
    expect(ccwProfileUrl(undefined)).toBeNull();
  });
});
