// The bot command picker (grouped by bot, with a bot strip) and the parameter hint line.
import { paramLabel, type BotCommand } from './botCommands';

function Signature({ command, activeParam }: { command: BotCommand; activeParam: number | null }) {
  return (
    <span className="cmp-command-signature">
      <span className="cmp-command-name">{command.name}</span>
      {command.params.map((param, index) => (
        <span key={param.name + index} className={`cmp-command-param${index === activeParam ? ' cmp-command-param--active' : ''}`}>
          {' '}
          {paramLabel(param)}
        </span>
      ))}
    </span>
  );
}

export function CommandPicker({
  commands,
  active,
  onChoose,
  onHover,
}: {
  commands: readonly BotCommand[];
  active: number;
  onChoose: (command: BotCommand) => void;
  onHover: (index: number) => void;
}) {
  const bots = [...new Map(commands.map((command) => [command.botId, command.botName])).entries()];
  return (
    <div className="cmp-popup cmp-commands">
      {bots.length > 1 && (
        <div className="cmp-command-bots" role="tablist" aria-label="机器人">
          {bots.map(([botId, botName]) => (
            <button
              key={botId}
              type="button"
              role="tab"
              aria-selected={commands[active]?.botId === botId}
              onMouseDown={(event) => {
                event.preventDefault();
                onHover(commands.findIndex((command) => command.botId === botId));
              }}
            >
              {botName}
            </button>
          ))}
        </div>
      )}
      <div className="cmp-command-list" role="listbox" aria-label="机器人指令">
        {bots.map(([botId, botName]) => (
          <div key={botId} className="cmp-command-group">
            <div className="cmp-command-bot">{botName}</div>
            {commands.map((command, index) =>
              command.botId !== botId ? null : (
                <div
                  key={`${botId}:${command.name}`}
                  role="option"
                  aria-selected={index === active}
                  className={`cmp-option cmp-command${index === active ? ' cmp-option--active' : ''}`}
                  onMouseDown={(event) => {
                    event.preventDefault();
                    onChoose(command);
                  }}
                  onMouseEnter={() => onHover(index)}
                >
                  <Signature command={command} activeParam={null} />
                  {command.description && <span className="cmp-command-description">{command.description}</span>}
                </div>
              ),
            )}
          </div>
        ))}
      </div>
    </div>
  );
}

export function CommandHint({ command, index }: { command: BotCommand; index: number }) {
  const hint = command.params[index]?.hint;
  return (
    <div className="cmp-command-hint" role="note">
      <Signature command={command} activeParam={index} />
      {hint && <span className="cmp-command-description">{hint}</span>}
    </div>
  );
}
