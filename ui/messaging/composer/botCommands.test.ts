import { describe, expect, it } from 'vitest';
import { commandQuery, commandsOfBots, matchingCommands, parameterInProgress, parseCommands } from './botCommands';

describe('bot command text', () => {
  it('reads names, parameters, descriptions and continuation lines', () => {
    const text = [
      '  /weather <city:城市名> [days] 查天气  ',
      '支持国内城市',
      'roll  /dice',
      '/// nothing',
      'orphan line',
      'echo \\<x> 原样返回',
      '/echo \\<x> 原样返回',
      '/bad <a b> 后面',
      '/tight <a>[b] 不算参数',
    ].join('\n');
    const commands = parseCommands(text, 1, '小助手');
    expect(commands.map((c) => [c.name, c.params, c.description])).toEqual([
      ['/weather', [{ name: 'city', hint: '城市名', required: true }, { name: 'days', hint: null, required: false }], '查天气\n支持国内城市\nroll  /dice'],
      ['/echo', [], '<x> 原样返回'],
      ['/bad', [], '<a b> 后面'],
      ['/tight', [], '<a>[b] 不算参数'],
    ]);
  });

  it('takes commands of enabled bots that are not disabled', () => {
    const answer = [
      { enabled: true, bot: { id: 1, name: 'A', status: 'active', commands: '/a' } },
      { enabled: false, bot: { id: 2, name: 'B', status: 'active', commands: '/b' } },
      { enabled: true, bot: { id: 3, name: 'C', status: 'disabled', commands: '/c' } },
      { enabled: true, bot: { id: 4, name: 'D', commands: 42 } },
      null,
      'junk',
    ];
    expect(commandsOfBots(answer).map((c) => c.name)).toEqual(['/a']);
    expect(commandsOfBots({ detail: 'x' })).toEqual([]);
  });

  it('opens the picker on "/word" and matches by prefix without case', () => {
    const commands = parseCommands('/Weather\n/wiki\n/echo', 1, 'b');
    expect(commandQuery('/')).toBe('/');
    expect(commandQuery('/we')).toBe('/we');
    expect(commandQuery('/we x')).toBeNull();
    expect(commandQuery(' /we')).toBeNull();
    expect(matchingCommands(commands, '/W').map((c) => c.name)).toEqual(['/Weather', '/wiki']);
  });

  it.each([
    ['/weather', 0],
    ['/WEATHER ', 0],
    ['/weather 北京', 0],
    ['/weather 北京 ', 1],
    ['/weather 北京 3 ', null],
    ['/other x', null],
  ])('parameter in progress for %j', (text, index) => {
    const commands = parseCommands('/weather <city> [days]', 1, 'b');
    expect(parameterInProgress(text, commands)?.index ?? null).toBe(index);
  });
});
